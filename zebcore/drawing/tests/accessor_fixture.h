// A drawing grip on an in-memory drawing, for the accessor exports' tests.
#pragma once

#include "database.h"
#include "grip.h"

class DrawingGrip {
 public:
  explicit DrawingGrip(int32_t release = 12) {
    zeb_NewDrawingInMemory(&object_->db, release);
    zeb_SetGripKind(grip_, kGripDxfRead);
    grip_->object = object_;
  }
  ~DrawingGrip() {
    zeb_FreeDrawingObject(object_);
    zeb_FreeGrip(grip_);
  }
  DrawingGrip(const DrawingGrip&) = delete;
  DrawingGrip& operator=(const DrawingGrip&) = delete;
  Grip* grip() const { return grip_; }
  DrawingDatabase* db() const { return &object_->db; }

 private:
  // Both members are initialized before the constructor body runs, so it can already fill db and
  // link the grip. The destructor frees both, which is why copying is deleted.
  DrawingObject* object_ = zeb_NewDrawingObject();
  Grip* grip_ = zeb_NewGrip();
};
