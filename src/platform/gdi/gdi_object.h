#pragma once
// Drawing objects of the software raster. Every object is created by a Create* call and
// released by DeleteObject exactly once; handles are typed pointers to the objects.

#include "platform/wintypes.h"

struct GdiObject {
  virtual ~GdiObject() = default;
};
using HGDIOBJ = GdiObject*;

// Deletes any drawing object; a null handle is refused (FALSE).
BOOL DeleteObject(HGDIOBJ obj);
