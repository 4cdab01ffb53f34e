// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
// Drawing objects of the software raster. Every object is created by a Create* call and
// released by DeleteObject exactly once; handles are typed pointers to the objects.

#include "platform/wintypes.h"

// Drawing objects alive now, for tests that look for ones left behind.
inline std::atomic<std::size_t> g_nLiveGdiObjects{0};

struct GdiObject {
  GdiObject() { ++g_nLiveGdiObjects; }
  GdiObject(const GdiObject&) : GdiObject() {}
  GdiObject& operator=(const GdiObject&) = default;
  virtual ~GdiObject() { --g_nLiveGdiObjects; }
  // Stock objects live for the whole process; deleting one is a harmless no-op.
  bool m_bStock = false;
  // Number of device contexts that have the object selected. A selected object cannot be
  // deleted, so a DC never points at freed memory.
  int m_nSelected = 0;
};
using HGDIOBJ = GdiObject*;

// Deletes any drawing object. FALSE for a null handle or an object still selected into a DC;
// TRUE (and nothing happens) for a stock object.
BOOL DeleteObject(HGDIOBJ obj);
