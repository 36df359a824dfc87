// A Windows file name kept whole and as its parts (drive, path, name, extension), with the file-system
// operations the library needs on it. A leading "~" is expanded against a process-wide home.
#pragma once

#include "utx_string.h"

enum eFilePermission { eFile_Read = 0, eFile_ReadOnly = 1, eFile_Write = 2 };
enum eFileAttribute {
  eFile_Normal = 0,
  eFile_ReadOnlyAttr = 1,
  eFile_Hidden = 2,
  eFile_System = 3,
  eFile_Directory = 4,
  eFile_Archive = 5,
  eFile_Temporary = 6,
  eFile_Compressed = 7,
  eFile_Offline = 8
};

class UTX_API cFileRef {
 public:
  cFileRef();
  explicit cFileRef(const P_STRING& name);  // taken as it is (no home expansion)
  cFileRef(const cFileRef& other);
  ~cFileRef();
  cFileRef& operator=(const cFileRef& other);

  void SetFullName(const P_STRING& name);
  void SetFullName(const cFileRef& other);
  const P_STRING& GetFullName() const;

  const P_STRING& GetJustName();
  const P_STRING& GetJustExtension();
  const P_STRING& GetJustPath();
  const P_STRING& GetJustDrive();
  void SetJustName(const P_STRING& name);
  void SetJustName(cFileRef& other);
  void SetJustExtension(const P_STRING& ext);
  void SetJustExtension(cFileRef& other);
  void SetJustPath(const P_STRING& path);
  void SetJustPath(cFileRef& other);
  void SetJustDrive(const P_STRING& drive);
  void SetJustDrive(cFileRef& other);
  void SetFullPath(const P_STRING& dir);
  void SetFullPath(cFileRef& other);
  void SetNameAndExtension(const P_STRING& text);
  void SetNameAndExtension(cFileRef& other);
  cFileRef& operator+=(const P_STRING& dir);
  void GetFullPath(P_STRING& out);
  void GetNameAndExtension(P_STRING& out);

  int operator==(const cFileRef& other) const;  // full names, ignoring case
  int operator!=(const cFileRef& other) const;

  int FileExists(eFilePermission permission);
  int PathExists(eFilePermission permission);
  int FileDelete();
  int FileMove(cFileRef& target);
  int CreatePath();
  uint32_t FileSize();
  int FileHaveAttribute(eFileAttribute attribute);
  int SetFileAttribute(eFileAttribute attribute);  // attributes are never set: 0
  int Execute(P_STRING* args);                       // no shell: the program gets its arguments as given

  void SetHome();
  static void FreeHome();

 private:
  UTX_LOCAL void split();
  UTX_LOCAL void rebuild();
  UTX_LOCAL void setFull(const char* text);
  UTX_LOCAL void expandHome(const char* text, bool takeName);
  UTX_LOCAL bool expandedAtHome(const P_STRING& value, P_STRING& text, bool takeName);

  P_STRING full_;
  P_STRING name_;
  P_STRING ext_;
  P_STRING path_;
  P_STRING drive_;
  int32_t split_;
};
