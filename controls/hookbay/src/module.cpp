// The control module: its application object, the property page, the resources, the type library and
// the four module entries.
#include "hookbay.h"

CTocxApp theApp;

// ---- The class factories ----
// Both in this file, in the order of the module's table: the factories register in the order they are
// made, and only objects of one file are made in a fixed order.

// {8E3C1A40-5D27-4B19-A6F2-3C7D9E0B1A06}
IMPLEMENT_OLECREATE_EX(CTocxCtrl, "TeskarEvents.Control.1", 0x8E3C1A40, 0x5D27, 0x4B19, 0xA6, 0xF2, 0x3C, 0x7D, 0x9E,
                       0x0B, 0x1A, 0x06)

// ---- The property page ----

// {8E3C1A40-5D27-4B19-A6F2-3C7D9E0B1A07}
IMPLEMENT_OLECREATE_EX(CTocxPropPage, "Teskar.PropPage.1", 0x8E3C1A40, 0x5D27, 0x4B19, 0xA6, 0xF2, 0x3C, 0x7D, 0x9E,
                       0x0B, 0x1A, 0x07)

BOOL CTocxPropPage::CTocxPropPageFactory::UpdateRegistry(BOOL bRegister) {
  if (!bRegister) return AfxOleUnregisterClass(m_clsid, nullptr);
  return AfxOleRegisterPropertyPageClass(AfxGetInstanceHandle(), m_clsid, IDS_TOCX_PPG);
}

CTocxPropPage::CTocxPropPage() : COlePropertyPage(IDD_PROPPAGE_TOCX, IDS_TOCX_PPG_CAPTION) {}

void CTocxPropPage::DoDataExchange(CDataExchange* pDX) { DDP_PostProcessing(pDX); }

// ---- Resources ----
namespace {

const W32_DIALOGITEM kAboutItems[] = {
    {"STATIC", MAKEINTRESOURCEA(IDI_ABOUTDLL), IDC_STATIC, SS_ICON, 0, 10, 10, 20, 20},
    {"STATIC", "Teskar Events Control, Version 1.0", IDC_STATIC, SS_LEFT | SS_NOPREFIX, 0, 40, 10, 170, 8},
    {"STATIC", "Host events for automation containers", IDC_STATIC, SS_LEFT | SS_NOPREFIX, 0, 40, 25, 170, 8},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 0, 221, 7, 32, 14},
};
const W32_DIALOG kAbout = {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                           0,
                           34,
                           22,
                           260,
                           55,
                           "About Teskar Events Control",
                           8,
                           "MS Sans Serif",
                           kAboutItems,
                           4};

const W32_DIALOGITEM kPageItems[] = {
    {"STATIC", "No properties available", IDC_STATIC, SS_LEFT, 0, 10, 10, 230, 8},
};
const W32_DIALOG kPage = {WS_CHILD | DS_SETFONT, 0, 0, 0, 250, 62, "", 8, "MS Sans Serif", kPageItems, 1};

// A hook over water, 32 x 32.
const W32_PICTURE kIcon = {32, 32,
                           "................................"
                           "...............00..............."
                           "...............00..............."
                           "...............00..............."
                           "...............00..............."
                           "...............00..............."
                           "...............00..............."
                           "...............00..............."
                           "...............00..............."
                           "...............00..............."
                           "...............00..............."
                           "...............00..............."
                           "...............00..............."
                           "...............00..............."
                           "...............00..............."
                           "...............00..............."
                           "........0......00..............."
                           "........00.....00..............."
                           "........000....00..............."
                           ".........00...00................"
                           "..........000000................"
                           "...........0000................."
                           "................................"
                           "44444444444444444444444444444444"
                           "4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c"
                           "44444444444444444444444444444444"
                           "c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4"
                           "44444444444444444444444444444444"
                           "4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c"
                           "44444444444444444444444444444444"
                           "44444444444444444444444444444444"
                           "................................"};

// The toolbox picture, 16 x 15.
const W32_PICTURE kBitmap = {16, 15,
                             ".......00......."
                             ".......00......."
                             ".......00......."
                             ".......00......."
                             ".......00......."
                             ".......00......."
                             "...0...00......."
                             "...00..00......."
                             "....0000........"
                             ".....00........."
                             "4444444444444444"
                             "4c4c4c4c4c4c4c4c"
                             "4444444444444444"
                             "c4c4c4c4c4c4c4c4"
                             "4444444444444444"};

const W32_RESOURCE kResources[] = {
    {RT_STRING, IDS_TOCX, "TeskarEvents Control"},
    {RT_STRING, IDS_TOCX_PPG, "TeskarEvents Property Page"},
    {RT_STRING, IDS_TOCX_PPG_CAPTION, "General"},
    {RT_DIALOG, IDD_ABOUTBOX_TOCX, &kAbout},
    {RT_DIALOG, IDD_PROPPAGE_TOCX, &kPage},
    {RT_GROUP_ICON, IDI_ABOUTDLL, &kIcon},
    {RT_BITMAP, IDB_TOCX, &kBitmap},
};
AFX_MODULE_RESOURCES(kResources);

// The type library, described by the same tables that serve the interfaces.
const AFX_TYPELIB_TYPE kTypes[] = {
    {&IID_DTocx, "_DTocx", &CTocxCtrl::GetThisDispatchMap},
    {&IID_DTocxEvents, "_DTocxEvents", &CTocxCtrl::GetThisEventMap},
    {&CTocxCtrl::guid, "TeskarEvents", nullptr},
    {&IID_ITChannel, "ITChannel", &CTChannel::GetThisDispatchMap},
    {&CLSID_TCHANNEL, "TCHANNEL", nullptr},
};
const AFX_TYPELIB_DESC kTypeLib = {&LIBID_HookbayLib, 1, 0, "HookbayLib", "Teskar Events Control", kTypes, 5};
AFX_MODULE_TYPELIB(kTypeLib);

}  // namespace

// ---- The module's entries ----

STDAPI DllCanUnloadNow() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxDllCanUnloadNow();
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxDllGetClassObject(clsid, riid, ppv);
}

STDAPI DllRegisterServer() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!AfxOleRegisterTypeLib(AfxGetInstanceHandle(), LIBID_HookbayLib)) return SELFREG_E_TYPELIB;
  if (!COleObjectFactoryEx::UpdateRegistryAll(TRUE)) return SELFREG_E_CLASS;
  return S_OK;
}

STDAPI DllUnregisterServer() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!AfxOleUnregisterTypeLib(LIBID_HookbayLib)) return SELFREG_E_TYPELIB;
  if (!COleObjectFactoryEx::UpdateRegistryAll(FALSE)) return SELFREG_E_CLASS;
  return S_OK;
}
