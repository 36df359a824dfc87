// A new drawing of a given release, held in memory and closed at the end of the test.
#pragma once

#include "database.h"

class NewDrawing {
 public:
  explicit NewDrawing(int32_t release) { ok_ = zeb_NewDrawingInMemory(&db_, release) == 1; }
  ~NewDrawing() { zeb_CloseDrawingDatabase(&db_); }
  NewDrawing(const NewDrawing&) = delete;
  NewDrawing& operator=(const NewDrawing&) = delete;
  DrawingDatabase* operator->() { return &db_; }
  DrawingDatabase* get() { return &db_; }
  bool ok() const { return ok_; }

 private:
  DrawingDatabase db_{};
  bool ok_ = false;
};
