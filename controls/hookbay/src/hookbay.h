// The events control: the control a container places on its form to become a host add-in, the channel
// that the host calls in place of an add-in's entry points, the property page and the module.
#pragma once

#include <afxctl.h>

#include "hostapi/host_wrappers.h"

// ---- Fixed ids of the module (published: never change) ----
// {8E3C1A40-5D27-4B19-A6F2-3C7D9E0B1A01} .. 07
inline constexpr GUID LIBID_HookbayLib = {0x8E3C1A40, 0x5D27, 0x4B19, {0xA6, 0xF2, 0x3C, 0x7D, 0x9E, 0x0B, 0x1A, 0x01}};
inline constexpr IID IID_DTocx = {0x8E3C1A40, 0x5D27, 0x4B19, {0xA6, 0xF2, 0x3C, 0x7D, 0x9E, 0x0B, 0x1A, 0x02}};
inline constexpr IID IID_DTocxEvents = {0x8E3C1A40, 0x5D27, 0x4B19, {0xA6, 0xF2, 0x3C, 0x7D, 0x9E, 0x0B, 0x1A, 0x03}};
inline constexpr IID IID_ITChannel = {0x8E3C1A40, 0x5D27, 0x4B19, {0xA6, 0xF2, 0x3C, 0x7D, 0x9E, 0x0B, 0x1A, 0x04}};
inline constexpr CLSID CLSID_TCHANNEL = {0x8E3C1A40, 0x5D27, 0x4B19, {0xA6, 0xF2, 0x3C, 0x7D, 0x9E, 0x0B, 0x1A, 0x05}};
// The control class and the property-page class: ...1A06 and ...1A07 (IMPLEMENT_OLECREATE_EX).

// ---- Resources ----
enum : UINT {
  IDS_TOCX = 1,      // the control's type name
  IDS_TOCX_PPG = 2,  // the page's type name
  IDS_TOCX_PPG_CAPTION = 100,
  IDD_ABOUTBOX_TOCX = 1,
  IDD_PROPPAGE_TOCX = 100,
  IDI_ABOUTDLL = 1,
  IDB_TOCX = 1,
};

// ---- DISPIDs ----
enum ChannelDispid : DISPID {
  dispidQueryUnload = 1,
  dispidUnload = 2,
  dispidCommand = 3,
  dispidPickEvent = 4,
  dispidDrawEvent = 5,
  dispidSelectEvent = 6,
  dispidLoad = 7,
  dispidHelpEvent = 8,
};

enum ControlDispid : DISPID {
  dispidInstanceID = 1,
  dispidTeskar = 2,
  dispidAddKeyboardCommand = 3,
  dispidRequestPick = 4,
  dispidRequestDraw = 5,
  dispidRequestSelect = 6,
  dispidRequestSingleSelect = 7,
  dispidConnect = 8,
  dispidDisconnect = 9,
};

enum EventDispid : DISPID {
  eventidUnload = 1,
  eventidCommand = 2,
  eventidPickPoint = 3,
  eventidPickCancel = 4,
  eventidPickDone = 5,
  eventidPickProperties = 6,
  eventidPickUndo = 7,
  eventidDrawDone = 8,
  eventidDrawCancel = 9,
  eventidDrawPick = 10,
  eventidSelectDone = 11,
  eventidSelectCancel = 12,
  eventidLoad = 13,
  eventidHelp = 14,
};

class CTocxCtrl;

// ---- The process's connection to the host (one for every control of the process) ----
extern IApplication& g_eventsApp;      // the host Application; empty when not connected
extern CTocxCtrl* g_connectedControl;  // the control whose events the channel fires
extern LONG g_instanceId;              // the id the host gave the channel in Load

// Ends the connection: the Application is released, the connected control lets go of its channel and the
// id is forgotten, so that every channel call answers FALSE until a control connects again.
void EndConnection();

// ---- The channel ----
class CTChannel : public CCmdTarget {
 public:
  CTChannel();
  ~CTChannel() override;

  BOOL QueryUnload();
  BOOL Unload();
  BOOL Command(LONG event);
  BOOL PickEvent(SHORT event, LPDISPATCH point, LONG info);
  BOOL DrawEvent(SHORT event, LPDISPATCH point, SHORT picknumber, LONG info);
  BOOL SelectEvent(SHORT event, LONG info);
  BOOL Load(LONG addonid);
  BOOL HelpEvent(LONG helptoken);

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};

// ---- The control ----
class CTocxCtrl : public COleControl {
 public:
  CTocxCtrl();
  ~CTocxCtrl() override;

  void OnDraw(HDC hdc, const CRect& rcBounds, const CRect& rcInvalid) override;
  void DoPropExchange(CPropExchange* pPX) override;
  void OnResetState() override;

  // Lets go of the channel this control created (the host may still hold it).
  void ReleaseChannel();

  // Automation members.
  LONG GetInstanceID();
  LPDISPATCH GetTeskar();
  BOOL AddKeyboardCommand(LONG event, LPCTSTR keystrokes);
  BOOL RequestPick(LPDISPATCH pickevents, const VARIANT* info);
  BOOL RequestDraw(LPDISPATCH pickevents, const VARIANT* info);
  BOOL RequestSelect(LPDISPATCH selectevent, const VARIANT* info);
  BOOL RequestSingleSelect(LPDISPATCH selectevent, const VARIANT* info);
  BOOL Connect();
  void Disconnect();
  void AboutBox();

  // Events.
  void FireUnload() { FireEvent(eventidUnload, EVENT_PARAM(VTS_NONE)); }
  void FireCommand(LONG event) { FireEvent(eventidCommand, EVENT_PARAM(VTS_I4), event); }
  void FirePickPoint(LPDISPATCH point, LONG info) {
    FireEvent(eventidPickPoint, EVENT_PARAM(VTS_DISPATCH VTS_I4), point, info);
  }
  void FirePickCancel(LONG info) { FireEvent(eventidPickCancel, EVENT_PARAM(VTS_I4), info); }
  void FirePickDone(LONG info) { FireEvent(eventidPickDone, EVENT_PARAM(VTS_I4), info); }
  void FirePickProperties(LONG info) { FireEvent(eventidPickProperties, EVENT_PARAM(VTS_I4), info); }
  void FirePickUndo(LONG info) { FireEvent(eventidPickUndo, EVENT_PARAM(VTS_I4), info); }
  void FireDrawDone(LONG info) { FireEvent(eventidDrawDone, EVENT_PARAM(VTS_I4), info); }
  void FireDrawCancel(LONG info) { FireEvent(eventidDrawCancel, EVENT_PARAM(VTS_I4), info); }
  void FireDrawPick(LPDISPATCH point, SHORT picknumber, LONG info) {
    FireEvent(eventidDrawPick, EVENT_PARAM(VTS_DISPATCH VTS_I2 VTS_I4), point, int(picknumber), info);
  }
  void FireSelectDone(LONG info) { FireEvent(eventidSelectDone, EVENT_PARAM(VTS_I4), info); }
  void FireSelectCancel(LONG info) { FireEvent(eventidSelectCancel, EVENT_PARAM(VTS_I4), info); }
  void FireLoad(LPDISPATCH teskar) { FireEvent(eventidLoad, EVENT_PARAM(VTS_DISPATCH), teskar); }
  void FireHelp(LONG helptoken) { FireEvent(eventidHelp, EVENT_PARAM(VTS_I4), helptoken); }

  CTChannel* m_pChannel = nullptr;

  DECLARE_OLECREATE_EX(CTocxCtrl)
  DECLARE_OLETYPELIB(CTocxCtrl)
  DECLARE_PROPPAGEIDS(CTocxCtrl)
  DECLARE_OLECTLTYPE(CTocxCtrl)
  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()

 protected:
  DECLARE_MESSAGE_MAP()
};

// ---- The property page ----
class CTocxPropPage : public COlePropertyPage {
 public:
  CTocxPropPage();
  void DoDataExchange(CDataExchange* pDX) override;

  DECLARE_OLECREATE_EX(CTocxPropPage)
};

// ---- The module ----
class CTocxApp : public COleControlModule {
 public:
  BOOL InitInstance() override { return COleControlModule::InitInstance(); }
  int ExitInstance() override { return COleControlModule::ExitInstance(); }
};
