// The control: connects the process to the host, registers the channel, passes the container's
// registrations and requests on under the container's id, and raises the host's answers as events.
#include "hookbay.h"

BEGIN_MESSAGE_MAP(CTocxCtrl, COleControl)
ON_OLEVERB(AFX_IDS_VERB_PROPERTIES, OnProperties)
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CTocxCtrl, COleControl)
DISP_PROPERTY_EX_ID(CTocxCtrl, "InstanceID", dispidInstanceID, GetInstanceID, SetNotSupported, VT_I4)
DISP_PROPERTY_EX_ID(CTocxCtrl, "Teskar", dispidTeskar, GetTeskar, SetNotSupported, VT_DISPATCH)
DISP_FUNCTION_ID(CTocxCtrl, "AddKeyboardCommand", dispidAddKeyboardCommand, AddKeyboardCommand, VT_BOOL,
                 VTS_I4 VTS_BSTR, "event,keystrokes")
DISP_FUNCTION_ID(CTocxCtrl, "RequestPick", dispidRequestPick, RequestPick, VT_BOOL, VTS_DISPATCH VTS_VARIANT,
                 "pickevents,info")
DISP_FUNCTION_ID(CTocxCtrl, "RequestDraw", dispidRequestDraw, RequestDraw, VT_BOOL, VTS_DISPATCH VTS_VARIANT,
                 "pickevents,info")
DISP_FUNCTION_ID(CTocxCtrl, "RequestSelect", dispidRequestSelect, RequestSelect, VT_BOOL, VTS_DISPATCH VTS_VARIANT,
                 "selectevent,info")
DISP_FUNCTION_ID(CTocxCtrl, "RequestSingleSelect", dispidRequestSingleSelect, RequestSingleSelect, VT_BOOL,
                 VTS_DISPATCH VTS_VARIANT, "selectevent,info")
DISP_FUNCTION_ID(CTocxCtrl, "Connect", dispidConnect, Connect, VT_BOOL, VTS_NONE, "")
DISP_FUNCTION_ID(CTocxCtrl, "Disconnect", dispidDisconnect, Disconnect, VT_EMPTY, VTS_NONE, "")
DISP_FUNCTION_ID(CTocxCtrl, "AboutBox", DISPID_ABOUTBOX, AboutBox, VT_EMPTY, VTS_NONE, "")
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CTocxCtrl, COleControl)
EVENT_CUSTOM_ID("Unload", eventidUnload, VTS_NONE, "")
EVENT_CUSTOM_ID("Command", eventidCommand, VTS_I4, "event")
EVENT_CUSTOM_ID("PickPoint", eventidPickPoint, VTS_DISPATCH VTS_I4, "point,info")
EVENT_CUSTOM_ID("PickCancel", eventidPickCancel, VTS_I4, "info")
EVENT_CUSTOM_ID("PickDone", eventidPickDone, VTS_I4, "info")
EVENT_CUSTOM_ID("PickProperties", eventidPickProperties, VTS_I4, "info")
EVENT_CUSTOM_ID("PickUndo", eventidPickUndo, VTS_I4, "info")
EVENT_CUSTOM_ID("DrawDone", eventidDrawDone, VTS_I4, "info")
EVENT_CUSTOM_ID("DrawCancel", eventidDrawCancel, VTS_I4, "info")
EVENT_CUSTOM_ID("DrawPick", eventidDrawPick, VTS_DISPATCH VTS_I2 VTS_I4, "point,picknumber,info")
EVENT_CUSTOM_ID("SelectDone", eventidSelectDone, VTS_I4, "info")
EVENT_CUSTOM_ID("SelectCancel", eventidSelectCancel, VTS_I4, "info")
EVENT_CUSTOM_ID("Load", eventidLoad, VTS_DISPATCH, "Teskar")
EVENT_CUSTOM_ID("Help", eventidHelp, VTS_I4, "helptoken")
END_EVENT_MAP()

BEGIN_PROPPAGEIDS(CTocxCtrl, 1)
PROPPAGEID(CTocxPropPage::guid)
END_PROPPAGEIDS(CTocxCtrl)

// The class factory is defined in module.cpp, ahead of the property page's.
IMPLEMENT_OLETYPELIB(CTocxCtrl, LIBID_HookbayLib, 1, 0)
IMPLEMENT_OLECTLTYPE(CTocxCtrl, IDS_TOCX,
                     OLEMISC_INVISIBLEATRUNTIME | OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT |
                         OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE)

BOOL CTocxCtrl::CTocxCtrlFactory::UpdateRegistry(BOOL bRegister) {
  if (!bRegister) return AfxOleUnregisterClass(m_clsid, m_lpszProgID);
  return AfxOleRegisterControlClass(AfxGetInstanceHandle(), m_clsid, m_lpszProgID, IDS_TOCX, IDB_TOCX,
                                    afxRegApartmentThreading, 0x20491, LIBID_HookbayLib, 1, 0);
}

// Construction leaves the process's connection alone: another control may hold it.
CTocxCtrl::CTocxCtrl() { InitializeIIDs(&IID_DTocx, &IID_DTocxEvents); }

CTocxCtrl::~CTocxCtrl() {
  // Only the connected control ends the connection; any other one just lets go of its own channel.
  if (g_connectedControl == this) EndConnection();
  ReleaseChannel();
}

void CTocxCtrl::ReleaseChannel() {
  if (CTChannel* channel = m_pChannel) {
    m_pChannel = nullptr;
    channel->InternalRelease();
  }
}

void CTocxCtrl::OnDraw(HDC hdc, const CRect& rcBounds, const CRect&) {
  // Design view only: a hook over a bay, in the control's bounds.
  const int w = rcBounds.Width(), h = rcBounds.Height();
  auto at = [&](int px, int py) { return POINT{rcBounds.left + w * px / 16, rcBounds.top + h * py / 16}; };
  HBRUSH water = CreateSolidBrush(RGB(0, 96, 160));
  HPEN edge = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldBrush = SelectObject(hdc, water);
  HGDIOBJ oldPen = SelectObject(hdc, edge);
  const POINT bay[] = {at(0, 10), at(16, 10), at(16, 16), at(0, 16)};
  Polygon(hdc, bay, 4);
  const POINT hook[] = {at(8, 1), at(8, 11), at(7, 13), at(5, 13), at(4, 11), at(4, 10)};
  MoveToEx(hdc, hook[0].x, hook[0].y, nullptr);
  for (const POINT& p : hook) LineTo(hdc, p.x, p.y);
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
  DeleteObject(edge);
  DeleteObject(water);
}

void CTocxCtrl::DoPropExchange(CPropExchange* pPX) {
  ExchangeVersion(pPX, MAKELONG(0, 1));
  COleControl::DoPropExchange(pPX);
}

void CTocxCtrl::OnResetState() { COleControl::OnResetState(); }

LONG CTocxCtrl::GetInstanceID() { return g_instanceId; }

LPDISPATCH CTocxCtrl::GetTeskar() {
  LPDISPATCH app = g_eventsApp.m_lpDispatch;
  if (app) app->AddRef();  // the caller's reference
  return app;
}

BOOL CTocxCtrl::Connect() {
  if (g_eventsApp.m_lpDispatch) return TRUE;
  if (!g_eventsApp.CreateDispatch("Teskar.Application")) return FALSE;
  g_connectedControl = this;
  ReleaseChannel();  // a channel left from an earlier connection
  m_pChannel = new CTChannel;
  LPDISPATCH channel = m_pChannel->GetIDispatch(FALSE);
  IAddInManager manager(g_eventsApp.GetAddInManager());
  manager.AddChannel(channel);  // the host calls the channel's Load from inside
  return TRUE;
}

void CTocxCtrl::Disconnect() {
  if (!g_eventsApp.m_lpDispatch) return;
  IAddInManager manager(g_eventsApp.GetAddInManager());
  manager.RemoveAddIn(g_instanceId);  // the host ends the connection through the channel's Unload
}

BOOL CTocxCtrl::AddKeyboardCommand(LONG event, LPCTSTR keystrokes) {
  if (!g_eventsApp.m_lpDispatch) return FALSE;
  IAddInManager manager(g_eventsApp.GetAddInManager());
  manager.AddKeyboardCommand(g_instanceId, event, keystrokes);
  return TRUE;
}

namespace {

// The host object the container passed, with a reference of the control's own for the call.
template <class Wrapper>
Wrapper Held(LPDISPATCH object) {
  if (object) object->AddRef();
  return Wrapper(object);
}

VARIANT Info(const VARIANT* info) {
  VARIANT v;
  VariantInit(&v);
  if (info) v = *info;  // lent unchanged for the call
  return v;
}

}  // namespace

BOOL CTocxCtrl::RequestPick(LPDISPATCH pickevents, const VARIANT* info) {
  if (!g_eventsApp.m_lpDispatch) return FALSE;
  Held<IInput>(pickevents).RequestPick(g_instanceId, Info(info));
  return TRUE;
}

BOOL CTocxCtrl::RequestDraw(LPDISPATCH pickevents, const VARIANT* info) {
  if (!g_eventsApp.m_lpDispatch) return FALSE;
  Held<IInput>(pickevents).RequestDraw(g_instanceId, Info(info));
  return TRUE;
}

BOOL CTocxCtrl::RequestSelect(LPDISPATCH selectevent, const VARIANT* info) {
  if (!g_eventsApp.m_lpDispatch) return FALSE;
  Held<ISelector>(selectevent).RequestSelect(g_instanceId, Info(info));
  return TRUE;
}

BOOL CTocxCtrl::RequestSingleSelect(LPDISPATCH selectevent, const VARIANT* info) {
  if (!g_eventsApp.m_lpDispatch) return FALSE;
  Held<ISelector>(selectevent).RequestSingleSelect(g_instanceId, Info(info));
  return TRUE;
}

void CTocxCtrl::AboutBox() {
  CDialog about(IDD_ABOUTBOX_TOCX);
  about.DoModal();
}
