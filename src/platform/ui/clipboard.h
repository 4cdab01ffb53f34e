// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clipboard and drag-and-drop on Qt: the private frames format as a MIME type of its own,
// ordinary images that other programs paste, and the file lists of file managers.

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

#include "platform/memory/global_memory.h"

class QMimeData;
class QWidget;

// The frames format, registered under the name "LudraTorvaneFrame".
extern const char* const kFramesMimeType;

enum : unsigned { DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2 };

// Replaces the clipboard's content by a frames block and, when hDIB is given, that packed DIB
// as an image (PNG, BMP and the other image types Qt offers). False when there is no clipboard.
bool SetClipboardFrames(const QByteArray& block, HDIB hDIB);
// The frames block on the clipboard, or an empty array.
QByteArray GetClipboardFrames();
// An image on the clipboard as a new packed DIB: 8 bits with its table for an indexed image,
// else 24 bits. Null when there is none.
HDIB GetClipboardImage();

bool MimeHasFrames(const QMimeData* data);
QByteArray MimeFrames(const QMimeData* data);
// The local files of a file list, whole paths, in the list's order.
std::vector<std::string> MimeFilePaths(const QMimeData* data);

// Runs a drag of a frames block from the source widget, offering copy and move, until the
// drop or the cancel.
void RunFramesDrag(QWidget* source, const QByteArray& block);

// Conversions between packed DIBs and QImage; a null image or handle on failure.
class QImage;
QImage DibToImage(HDIB hDIB);
HDIB ImageToDib(const QImage& image);
