// SPDX-License-Identifier: GPL-3.0-or-later
// One side of the two-process clipboard test, on a real X server. "copy REF" builds an
// animation in a frame view, copies two of its frames, writes the block it expects to travel
// to REF and serves the clipboard until killed; "paste REF" pastes into an empty view and
// checks that the frames arrived with every value and pixel, as the reference block has them.

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "res/command_ids.h"
#include "view/strip/frames_block.h"
#include "view/strip/strip_fixture.h"
#include "view/view.h"

namespace {

const int kCopied[] = {1, 3};

CGifViewerView* MakeView(CGifViewerDoc& doc) {
  auto* view = new CGifViewerView;
  doc.AddView(view);
  view->resize(400, 200);
  view->OnInitialUpdate();
  view->show();
  return view;
}

void FillDocument(CGifViewerDoc& doc) {
  doc.m_nScreenWidth = 100;
  doc.m_nScreenHeight = 80;
  for (int i = 0; i < 4; ++i) {
    const int w = 30 + 7 * i, h = 20 + 5 * i;
    std::vector<BYTE> pixels(static_cast<std::size_t>(w * h));
    for (std::size_t k = 0; k < pixels.size(); ++k) pixels[k] = static_cast<BYTE>(k * (i + 3));
    CGifFrame* f = stripfixture::MakeFrame(w, h, 4 * i, 3 * i, pixels);
    f->m_nDelay = 17 + i;
    f->m_nDisposal = i % 4;
    f->m_bTransparent = i % 2;
    f->m_nTransIndex = 100 + i;
    doc.InsertFrame(i, f, FALSE, 0, 0);
  }
}

bool WriteFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
  const QString part = path + ".part";
  QFile file(part);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  file.close();
  return QFile::rename(part, path);
}

int Copy(QApplication& app, const QString& ref) {
  CGifViewerDoc doc;
  FillDocument(doc);
  CGifViewerView* view = MakeView(doc);
  for (int i : kCopied) view->SelectTile(i);
  view->OnCmdMsg(ID_EDIT_COPY, nullptr);
  if (!WriteFile(ref, BuildFramesBlock(doc, kCopied))) return 2;
  // Serves the clipboard until the test ends this process; never longer than a minute.
  QTimer::singleShot(60000, &app, &QApplication::quit);
  const int rc = app.exec();
  delete view;
  return rc;
}

int Paste(const QString& ref) {
  QFile file(ref);
  if (!file.open(QIODevice::ReadOnly)) return 2;
  const QByteArray want = file.readAll();
  CGifViewerDoc doc;
  CGifViewerView* view = MakeView(doc);
  view->OnCmdMsg(ID_EDIT_PASTE, nullptr);
  const int pasted[] = {0, 1};
  const std::vector<std::uint8_t> got =
      doc.GetFrameCount() == 2 ? BuildFramesBlock(doc, pasted) : std::vector<std::uint8_t>();
  const bool same = got.size() == static_cast<std::size_t>(want.size()) &&
                    std::memcmp(got.data(), want.constData(), got.size()) == 0;
  // The first copied frame is also there as a picture for other programs.
  const QMimeData* data = QApplication::clipboard()->mimeData();
  const QImage image =
      data && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
  std::printf("pasted %d frames, canvas %d x %d, block %s, picture %d x %d\n", doc.GetFrameCount(),
              static_cast<int>(doc.m_nScreenWidth), static_cast<int>(doc.m_nScreenHeight),
              same ? "identical" : "different", image.width(), image.height());
  delete view;
  return same && image.size() == QSize(37, 25) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) return 2;
  const QString mode = argv[1], ref = QString::fromLocal8Bit(argv[2]);
  if (mode == "copy") return Copy(app, ref);
  if (mode == "paste") return Paste(ref);
  return 2;
}
