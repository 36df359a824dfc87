// The channel: the host calls its methods where it would call an add-in's entry points, and each call
// becomes an event of the connected control.
#include "hookbay.h"

// Never destroyed: the host objects it may hold can be gone by the time static objects go.
IApplication& g_eventsApp = *new IApplication;
CTocxCtrl* g_connectedControl = nullptr;
LONG g_instanceId = 0;

void EndConnection() {
  g_eventsApp.ReleaseDispatch();
  CTocxCtrl* control = g_connectedControl;
  g_connectedControl = nullptr;
  g_instanceId = 0;
  if (control) control->ReleaseChannel();
}

namespace {

// The connected control, held for the length of a channel call: a container may let go of the control
// from inside one of its event handlers.
class Connected {
 public:
  Connected() : control_(g_connectedControl) {
    if (control_) control_->InternalAddRef();
  }
  ~Connected() {
    if (control_) control_->InternalRelease();
  }
  Connected(const Connected&) = delete;
  Connected& operator=(const Connected&) = delete;
  CTocxCtrl* operator->() const { return control_; }
  explicit operator bool() const { return control_ != nullptr; }

 private:
  CTocxCtrl* control_;
};

}  // namespace

BEGIN_DISPATCH_MAP(CTChannel, CCmdTarget)
DISP_FUNCTION_ID(CTChannel, "QueryUnload", dispidQueryUnload, QueryUnload, VT_BOOL, VTS_NONE, "")
DISP_FUNCTION_ID(CTChannel, "Unload", dispidUnload, Unload, VT_BOOL, VTS_NONE, "")
DISP_FUNCTION_ID(CTChannel, "Command", dispidCommand, Command, VT_BOOL, VTS_I4, "event")
DISP_FUNCTION_ID(CTChannel, "PickEvent", dispidPickEvent, PickEvent, VT_BOOL, VTS_I2 VTS_DISPATCH VTS_I4,
                 "event,point,info")
DISP_FUNCTION_ID(CTChannel, "DrawEvent", dispidDrawEvent, DrawEvent, VT_BOOL, VTS_I2 VTS_DISPATCH VTS_I2 VTS_I4,
                 "event,point,picknumber,info")
DISP_FUNCTION_ID(CTChannel, "SelectEvent", dispidSelectEvent, SelectEvent, VT_BOOL, VTS_I2 VTS_I4, "event,info")
DISP_FUNCTION_ID(CTChannel, "Load", dispidLoad, Load, VT_BOOL, VTS_I4, "addonid")
DISP_FUNCTION_ID(CTChannel, "HelpEvent", dispidHelpEvent, HelpEvent, VT_BOOL, VTS_I4, "helptoken")
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CTChannel, CCmdTarget)
INTERFACE_PART(CTChannel, IID_ITChannel, Dispatch)
END_INTERFACE_MAP()

CTChannel::CTChannel() {
  EnableAutomation();
  AfxOleLockApp();  // the module stays while a channel lives
}

CTChannel::~CTChannel() { AfxOleUnlockApp(); }

BOOL CTChannel::QueryUnload() { return TRUE; }

BOOL CTChannel::Unload() {
  Connected control;
  if (!control) return FALSE;
  control->FireUnload();
  EndConnection();
  return TRUE;
}

BOOL CTChannel::Command(LONG event) {
  Connected control;
  if (!control) return FALSE;
  control->FireCommand(event);
  return TRUE;
}

BOOL CTChannel::PickEvent(SHORT event, LPDISPATCH point, LONG info) {
  Connected control;
  if (!control) return FALSE;
  switch (event) {
    case 0: control->FirePickPoint(point, info); break;
    case 1: control->FirePickCancel(info); break;
    case 2: control->FirePickDone(info); break;
    case 3: control->FirePickProperties(info); break;
    case 4: control->FirePickUndo(info); break;
    default: break;
  }
  return TRUE;
}

BOOL CTChannel::DrawEvent(SHORT event, LPDISPATCH point, SHORT picknumber, LONG info) {
  Connected control;
  if (!control) return FALSE;
  switch (event) {
    case 0: control->FireDrawDone(info); break;
    case 1: control->FireDrawCancel(info); break;
    case 2: control->FireDrawPick(point, picknumber, info); break;
    default: break;
  }
  return TRUE;
}

BOOL CTChannel::SelectEvent(SHORT event, LONG info) {
  Connected control;
  if (!control) return FALSE;
  switch (event) {
    case 0: control->FireSelectDone(info); break;
    case 1: control->FireSelectCancel(info); break;
    default: break;
  }
  return TRUE;
}

BOOL CTChannel::Load(LONG addonid) {
  Connected control;
  if (!control) return FALSE;
  g_instanceId = addonid;
  control->FireLoad(g_eventsApp.m_lpDispatch);
  return TRUE;
}

BOOL CTChannel::HelpEvent(LONG helptoken) {
  Connected control;
  if (!control) return FALSE;
  control->FireHelp(helptoken);
  return TRUE;
}
