// The host runner's test container for controls (see container.cpp).
#pragma once

#include <ole2.h>

#include <string>
#include <vector>

namespace host {

class Container {
 public:
  Container();
  ~Container();
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  // Registers an in-process server in the process's registry (its DllRegisterServer).
  static bool Register(const std::string& server, std::string* error);
  // Creates the control by its ProgID and connects the sink to its events (a control held before is let
  // go first).
  bool Create(const std::string& progId, std::string* error);
  // Calls a member by name. Arguments: a whole number goes as a long, "input" and "selector" as the
  // active drawing's input and selector objects, anything else as text. The result is shown in *shown.
  bool Call(const std::string& member, const std::vector<std::string>& args, std::string* shown, std::string* error);
  // Runs a verb of the control (OLEIVERB_PROPERTIES: its property pages).
  bool Verb(LONG verb, std::string* error);
  // Draws the control's design view into a window of that size and saves its picture as PNG.
  bool Draw(const std::string& png, int width, int height, std::string* error);
  // Disconnects the sink and lets go of the control.
  void Close();
  bool Open() const { return control_ != nullptr; }
  // The events received since the last call, one line each.
  std::string TakeLog();

 private:
  class Sink;
  std::string EventName(DISPID id) const;

  IDispatch* control_ = nullptr;
  IConnectionPoint* point_ = nullptr;
  DWORD cookie_ = 0;
  Sink* sink_ = nullptr;
  IID events_ = GUID_NULL;
  ITypeInfo* events_info_ = nullptr;
  std::string log_;
};

}  // namespace host
