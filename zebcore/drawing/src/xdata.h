// Extended entity data: the typed items (groups 1000..1071) that applications attach to an entity,
// packed in one byte array with a cursor on the current item. The bytes are exactly what a DWG file
// of release 11 and later stores, so the DWG code moves them as they stand.
//
// Item coding: one code byte (group - 1000), then the value, little-endian:
//   1000 string   length byte L, L characters      1001 application  int16 APPID index
//   1002 control  byte 0 "{" / 1 "}"               1003 layer        int16 LAYER index
//   1004 binary   length byte L, L bytes           1005 handle       8 bytes, most significant first
//   1006..1039    three doubles                    1040..1059        one double
//   1060..1070    int16                            1071              int32
#pragma once

#include <cstdint>

struct BinaryStream;
struct DrawingDatabase;

constexpr int kXdataLimit = 16384;     // most bytes one entity may carry
constexpr int kXdataMaxValue = 255;    // longest text or binary chunk one item holds
constexpr int kXdataGrowStep = 128;

struct XdataBuffer {
  int16_t group;     // group of the item last decoded at the cursor
  int16_t cursor;    // byte offset of the current item
  int16_t used;      // bytes holding items
  int16_t next;      // offset of the item after the current one
  uint8_t* data;     // owned; null while the capacity is 0
  int16_t capacity;
  int16_t itemNumber;  // steps forward since the last rewind
};

struct XdataItem {
  int16_t group;
  uint16_t valueLength;  // L for 1000/1004, 2, 1, 8, 24 or 4 by kind
  uint16_t itemLength;   // bytes of the item in the buffer
  union {
    char text[kXdataMaxValue + 1];  // 1000, terminated
    uint8_t bytes[kXdataMaxValue];  // 1004
    int16_t shortValue;             // 1001, 1060..1070
    int32_t layer;                  // 1003, widened
    char control;                   // 1002: '{' or '}'
    uint8_t handle[8];              // 1005
    double real;                    // 1040..1059
    double point[3];                // 1006..1039
    int32_t longValue;              // 1071
  };
};

// Put modes.
constexpr int kXdataAppend = 0;
constexpr int kXdataInsert = 1;   // before the current item, which stays current
constexpr int kXdataReplace = 2;  // the current item; at the end of the buffer an append

XdataBuffer* zeb_NewXdataBuffer(int capacity);
XdataBuffer* zeb_CloneXdataBuffer(const XdataBuffer* buffer);
void zeb_FreeXdataBuffer(XdataBuffer* buffer);
// Room for n more bytes past the used ones, as far as the limit allows; false only when memory ran out.
bool zeb_ReserveXdata(XdataBuffer* buffer, int n);

void zeb_RewindXdata(XdataBuffer* buffer);
int zeb_NextXdata(XdataBuffer* buffer);
int zeb_IsXdataEnd(const XdataBuffer* buffer);
int zeb_GetXdataSize(const XdataBuffer* buffer);
int zeb_GetXdataPosition(const XdataBuffer* buffer);
int zeb_GetXdataGroup(const XdataBuffer* buffer);

int zeb_XdataDecodeItem(XdataBuffer* buffer, XdataItem* item);
int zeb_XdataPut(XdataBuffer* buffer, const XdataItem* item, int mode);
int zeb_RemoveXdataItem(XdataBuffer* buffer);

// The DWG form: n bytes straight into a buffer made to hold them (1 only when all n came), and the
// used bytes as they stand (answers the bytes written).
int zeb_ReadXdataFromStream(XdataBuffer* buffer, BinaryStream* stream, int n);
int zeb_WriteXdataToStream(const XdataBuffer* buffer, BinaryStream* stream);

// Typed puts. Texts and binary chunks longer than 255 are cut to 255 and error 22 is raised.
// Group 1001 stores the APPID index of the name; a name not yet in the table is added to it.
int zeb_PutXdataString(XdataBuffer* buffer, const char* text, int group, int mode, DrawingDatabase* database);
int zeb_PutXdataShort(XdataBuffer* buffer, int16_t value, int group, int mode);
int zeb_PutXdataLong(XdataBuffer* buffer, int32_t value, int group, int mode);
int zeb_PutXdataReal(XdataBuffer* buffer, double value, int group, int mode);
int zeb_PutXdataPoint(XdataBuffer* buffer, const double point[3], int group, int mode);
int zeb_PutXdataLayer(XdataBuffer* buffer, int32_t layer, int group, int mode);
int zeb_PutXdataControl(XdataBuffer* buffer, char control, int group, int mode);
int zeb_PutXdataRawData(XdataBuffer* buffer, int length, const uint8_t* bytes, int group, int mode);
int zeb_PutXdataHandle(XdataBuffer* buffer, const uint8_t handle[8], int group, int mode);

// Typed gets of the current item; the "none" value when there is none or it is of another kind.
// The text buffer holds at least 257 characters (a 1001 name is cut to that).
int zeb_GetXdataString(XdataBuffer* buffer, char* text, DrawingDatabase* database);
int zeb_GetXdataStringLength(XdataBuffer* buffer, DrawingDatabase* database);
int16_t zeb_GetXdataShort(XdataBuffer* buffer);
int32_t zeb_GetXdataLong(XdataBuffer* buffer);
double zeb_GetXdataReal(XdataBuffer* buffer);
int zeb_GetXdataPoint(XdataBuffer* buffer, double point[3]);
int32_t zeb_GetXdataLayer(XdataBuffer* buffer);
char zeb_GetXdataControl(XdataBuffer* buffer);
int zeb_GetXdataRawData(XdataBuffer* buffer, int* length, uint8_t* bytes);
int zeb_GetXdataRawDataLength(XdataBuffer* buffer);
int zeb_GetXdataHandle(XdataBuffer* buffer, uint8_t handle[8]);
