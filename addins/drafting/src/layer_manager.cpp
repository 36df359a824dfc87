// The Layer Management palette: the layers of the selected entities made current, frozen, thawed, shown
// or hidden, and the state of every layer saved to and restored from layer files.
#include <afxdlgs.h>

#include <string>

#include "layer_files.h"
#include "palettes.h"
#include "tool_steps.h"
#include "toolpack.h"
#include "tools.h"

namespace {

// The numbers run on from 1037, so IDC_READ is 1044; inserting a name in the middle renumbers
// those after it.
enum { IDC_SAVE = 1037, IDC_CURRENT, IDC_FREEZE, IDC_THAW, IDC_ON, IDC_OFF, IDC_ADD, IDC_READ };

// The order here is the order on the palette, independent of the ids. The third value of each
// entry is the id of its picture in the icon table of palette_art.cpp.
constexpr PaletteButton kLayerButtons[] = {
    {IDC_SAVE, "Save", 186, "Save Layers"},
    {IDC_READ, "Read", 187, "Read and Set Layers"},
    {IDC_ADD, "Add", 165, "Read and Add Layers"},
    {IDC_CURRENT, "Cur", 168, "Set Current"},
    {IDC_FREEZE, "Frz", 169, "Freeze Layer"},
    {IDC_THAW, "Thaw", 172, "Thaw Layer"},
    {IDC_ON, "On", 170, "Layer On"},
    {IDC_OFF, "Off", 171, "Layer Off"},
};

// Pairs of description and pattern separated by bars; the double bar ends the list.
constexpr char kFilter[] = "Layer Files (*.lyr)|*.lyr|All Files (*.*)|*.*||";

// The whole file, or false when it cannot be opened or read.
bool ReadWhole(const CString& path, std::string* text) {
  HANDLE file =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char buffer[4096];
  // A successful read of 0 bytes marks the end of the file. A failed read ends the loop as well
  // but leaves ok false, and the text may then hold only part of the file.
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr)) && got > 0) text->append(buffer, got);
  CloseHandle(file);
  return ok;
}

bool WriteWhole(const CString& path, const std::string& text) {
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A write that succeeds but stores fewer bytes counts as failed too.
  bool ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
  // CloseHandle stands first so that the handle is closed even when the write failed; a failing
  // close also makes the result false.
  return CloseHandle(file) && ok;
}

std::string LinetypeName(ILayer& layer) {
  ILinetype linetype(layer.GetLinetype());
  return linetype.m_lpDispatch ? std::string(LPCTSTR(linetype.GetName())) : std::string();
}

void SaveLayers(IDocument& doc, const CString& path) {
  ILayers layers(doc.GetLayers());
  // All layers are collected before the file is opened, so the file is written in one go.
  std::vector<LayerRecord> records;
  LONG count = layers.GetCount();
  for (LONG i = 1; i <= count; ++i) {
    ILayer layer(layers.GetItem(hostapi::ItemIndex(SHORT(i))));
    // On and frozen are brought to 1 or 0, since a true BOOL may be any value but 0.
    records.push_back({std::string(LPCTSTR(layer.GetName())), layer.GetOn() ? 1 : 0, layer.GetFrozen() ? 1 : 0,
                       layer.GetColor(), LinetypeName(layer)});
  }
  if (!WriteWhole(path, FormatLayerFile(records)))
    AfxMessageBox("The layer file " + path + " could not be written.", MB_OK | MB_ICONEXCLAMATION);
}

// Applies every record of the file, once the whole file has been read: a file that is not a layer file
// changes nothing.
void ReadLayers(IDocument& doc, const CString& path, bool add) {
  std::string text;
  if (!ReadWhole(path, &text)) return;
  LayerFileParse parse = ParseLayerFile(text);
  if (!parse.records) {
    CString message;
    message.Format("%s is not a layer file: line %d is not a layer record.", LPCTSTR(path), parse.badLine);
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  ILayers layers(doc.GetLayers());
  LONG count = layers.GetCount();  // layers added below are not searched by later records
  ILinetypes linetypes(doc.GetLinetypes());
  for (const LayerRecord& r : *parse.records) {
    ILayer layer;
    // Items count from 1. The search ends with the first layer whose name matches exactly, upper
    // and lower case included.
    for (LONG i = 1; i <= count && !layer.m_lpDispatch; ++i) {
      ILayer candidate(layers.GetItem(hostapi::ItemIndex(SHORT(i))));
      // The pointer is moved out of the candidate, whose destructor would otherwise release it
      // while the layer still needs it.
      if (std::string(LPCTSTR(candidate.GetName())) == r.name) layer.AttachDispatch(candidate.DetachDispatch());
    }
    if (!layer.m_lpDispatch) {
      // Plain reading passes over layers the drawing lacks; only the Add button creates them.
      if (!add) continue;
      layer.AttachDispatch(layers.Add(r.name.c_str()));
    }
    layer.SetOn(r.on);
    layer.SetFrozen(r.frozen != 0);
    // The cast loses nothing, because ParseLayerFile refuses colours outside the 16-bit range.
    layer.SetColor(SHORT(r.color));
    LONG types = linetypes.GetCount();
    ILinetype linetype;
    for (LONG i = 1; i <= types && !linetype.m_lpDispatch; ++i) {
      ILinetype candidate(linetypes.GetItem(hostapi::ItemIndex(SHORT(i))));
      if (std::string(LPCTSTR(candidate.GetName())) == r.linetype) linetype.AttachDispatch(candidate.DetachDispatch());
    }
    // A linetype the drawing does not have is replaced by the first in its table.
    if (!linetype.m_lpDispatch && types > 0) linetype.AttachDispatch(linetypes.GetItem(hostapi::ItemIndex(1)));
    if (linetype.m_lpDispatch) layer.SetLinetype(linetype.m_lpDispatch);
  }
}

// Serves the five buttons that work on the selection. Any id other than the four tested counts as
// Hide, both in the group name and in the loop, so Run must keep the file buttons away from here.
void LayerCommand(IDocument& doc, int id) {
  const char* group = id == IDC_CURRENT  ? "KELTools.Make Layer Current"
                      : id == IDC_FREEZE ? "KELTools.Freeze Layer"
                      : id == IDC_THAW   ? "KELTools.Thaw Layer"
                      : id == IDC_ON     ? "KELTools.Show Layer"
                                         : "KELTools.Hide Layer";
  // A scope object, alive until the function returns by whichever path, so all changes to several
  // layers fall within one group.
  tools::UndoGroup undo(doc, group);
  ISelection selection(doc.GetSelection());
  LONG count = selection.GetCount();
  if (count == 0) {
    AfxMessageBox("Selection Set Empty", MB_OK);
    return;
  }
  if (id == IDC_CURRENT) {
    // Only one layer can be current, so a selection of several entities would leave the choice
    // open.
    if (count > 1) {
      AfxMessageBox("Only Select One Entity", MB_OK);
      return;
    }
    IEntity entity(selection.GetItem(hostapi::ItemIndex(1)));
    ILayer layer(entity.GetLayer());
    ILayers layers(doc.GetLayers());
    layers.SetCurrent(layer.m_lpDispatch);
    return;
  }
  // The change goes to the entity's layer, not to the entity. Several entities on one layer just
  // set the same state again.
  for (LONG i = 1; i <= count; ++i) {
    IEntity entity(selection.GetItem(hostapi::ItemIndex(SHORT(i))));
    ILayer layer(entity.GetLayer());
    if (id == IDC_FREEZE || id == IDC_THAW)
      layer.SetFrozen(id == IDC_FREEZE);
    else
      layer.SetOn(id == IDC_ON);
  }
}

class CLayerManagementPalette : public CToolPalette {
 public:
  // The slot named here is the same one OpenLayerManagementPalette passes to OpenPalette; the two
  // must agree.
  CLayerManagementPalette(CWnd* parent, const IApplication& app, int addinId)
      : CToolPalette(kLayerManagementLayout, parent, app, addinId, PaletteSlots.layerManagement) {}

 protected:
  void Run(int id) override {
    // The document is fetched at each press, so the palette acts on the drawing active at that
    // moment.
    IDocument doc(m_app.GetActiveDocument());
    if (id != IDC_SAVE && id != IDC_READ && id != IDC_ADD) return LayerCommand(doc, id);
    std::string name = DefaultLayerFileName(LPCTSTR(doc.GetPathName()));
    bool save = id == IDC_SAVE;
    // The first argument picks the kind of dialog, TRUE for Open and FALSE for Save As. Only
    // saving asks before overwriting, and "lyr" is added when the user types no extension.
    CFileDialog dialog(!save, "lyr", name.c_str(), save ? OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT : OFN_HIDEREADONLY,
                       kFilter, PaletteSlots.frame);
    if (dialog.DoModal() != IDOK) return;
    if (save)
      SaveLayers(doc, dialog.GetPathName());
    else
      ReadLayers(doc, dialog.GetPathName(), id == IDC_ADD);
  }
};

}  // namespace

// Must stay constinit: the registration object in palette_art.cpp reads this layout while the
// module loads, and the order of dynamic initialisation between source files is not fixed. Eight
// buttons of 20 units in one row make the width of 160.
constinit const PaletteLayout kLayerManagementLayout = {
    IDD_LAYER_MANAGEMENT, "Layer Management", kLayerButtons, 8, 8, 18, 160, 18};

void OpenLayerManagementPalette(CWnd* frame, int addinId) {
  OpenPalette<CLayerManagementPalette>(kLayerManagementLayout, frame, addinId, PaletteSlots.layerManagement);
}
