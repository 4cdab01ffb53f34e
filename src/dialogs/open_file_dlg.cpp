// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/open_file_dlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTreeView>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "gif/gif_reader.h"
#include "image/dib.h"
#include "image/dib_draw.h"
#include "model/gif_frame.h"
#include "model/picture_frames.h"
#include "platform/file/file.h"
#include "platform/framework/ui_services.h"
#include "platform/gdi/scoped.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/profile.h"
#include "preview/engine/playback_engine.h"

// A file's pictures as the preview shows them.
struct PreviewPictures {
  PreviewPictures() = default;
  PreviewPictures(const PreviewPictures&) = delete;
  PreviewPictures& operator=(const PreviewPictures&) = delete;
  ~PreviewPictures() {
    for (CGifFrame* frame : frames) delete frame;
  }
  std::vector<CGifFrame*> frames;
  int width = 0;
  int height = 0;
};

namespace {

constexpr UINT kPreviewTimer = 0;
constexpr int kMaxPathCopy = 1026;
const char* const kPreviewCaption = QT_TRANSLATE_NOOP("COpenFileDlg", "图像预览");

// Template 146 in dialog units: the pane, and the preview button inside it.
constexpr int kPaneHeightDlu = 104;
constexpr RECT kButtonDlu{48, 14, 48 + 162, 14 + 74};

// A name filter that matches exactly this name: every wildcard character stands alone in a
// character class.
QString LiteralNameFilter(const QString& name) {
  // "a[1].gif" becomes "a[[]1].gif"; a closing bracket without an open class is already literal.
  QString filter;
  for (const QChar c : name) {
    if (c == '*' || c == '?' || c == '[')
      filter += QLatin1Char('[') + c + QLatin1Char(']');
    else
      filter += c;
  }
  return filter;
}

// Size and view mode are kept with the other settings; the first size shows a dozen files
// with their size, type and date columns whole.
const QString kDialogSection = QStringLiteral("OpenFileDialog");
constexpr QSize kFirstSize(760, 600);

QString LowerExtension(const QString& path) {
  // Only the text after the last dot counts: "Photo.GIF" gives "gif". A dot in a folder name gives
  // something like "b/c", which matches no known type.
  const int dot = path.lastIndexOf('.');
  return dot < 0 ? QString() : path.mid(dot + 1).toLower();
}

// A file's pictures as the preview shows them; any thread may build them.
std::shared_ptr<PreviewPictures> ReadPreviewPictures(const std::string& file, const QString& ext) {
  auto pictures = std::make_shared<PreviewPictures>();
  if (ext == QLatin1String("gif")) {
    GIFREADRESULT result;
    if (!ReadGifFile(file, &result)) return nullptr;
    pictures->width = result.nScreenWidth;
    pictures->height = result.nScreenHeight;
    for (GIFREADIMAGE& image : result.images) {
      auto* frame = new CGifFrame;
      frame->SetImage(image.hDIB);
      if (frame->m_hDIB != image.hDIB) {
        // The result still owns this image and the rest, and frees them.
        delete frame;
        return nullptr;
      }
      image.hDIB = nullptr;
      frame->m_hPalette = CreateDIBPalette(frame->m_hDIB);
      frame->m_nDelay = image.nDelay;
      frame->m_bTransparent = image.nTransIndex >= 0;
      frame->m_nTransIndex = image.nTransIndex >= 0 ? image.nTransIndex : 0;
      frame->m_nDisposal = image.nDisposal;
      frame->m_nLeft = image.nLeft;
      frame->m_nTop = image.nTop;
      pictures->frames.push_back(frame);
    }
    return pictures;
  }
  if (ext == QLatin1String("bmp")) {
    CFile bmp;
    if (!bmp.Open(file, CFile::modeRead)) return nullptr;
    HPALETTE palette = nullptr;
    HDIB hDIB = ReadDIBFile(bmp, &palette);
    if (!hDIB) return nullptr;
    auto* frame = new CGifFrame;
    frame->SetImage(hDIB);
    if (frame->m_hDIB != hDIB) {
      GlobalFree(hDIB);
      if (palette) DeleteObject(palette);
      delete frame;
      return nullptr;
    }
    frame->m_hPalette = palette;
    pictures->width = frame->m_nWidth;
    pictures->height = frame->m_nHeight;
    pictures->frames.push_back(frame);
    return pictures;
  }
  // Other pictures preview as they will open; a video is only sampled once the user chose it.
  const ImageFormat format = DetectImageFormat(file);
  if (format == ImageFormat::kPng || format == ImageFormat::kApng || format == ImageFormat::kJpeg ||
      format == ImageFormat::kWebp) {
    CFramesFromPictures sink(pictures->frames, false);
    if (!ReadPictures(file, format, VideoOptions{}, sink)) return nullptr;
    pictures->width = sink.Info().width;
    pictures->height = sink.Info().height;
    return pictures;
  }
  return nullptr;
}

// The one background reader of the preview boxes. Reading a large file takes seconds, so it never
// runs on the event loop; a request made while a file is being read waits and replaces any
// request still waiting, so moving the highlight never piles up reads. The file being read when
// the highlight moves on is finished (the reader cannot stop halfway) and its pictures dropped.
class CPreviewReader {
 public:
  using Done = std::function<void(std::shared_ptr<PreviewPictures>)>;

  // done runs on the reader's thread, with null when the file cannot be previewed.
  void Request(std::string file, QString ext, Done done) {
    std::lock_guard lock(m_mutex);
    m_pending = Job{std::move(file), std::move(ext), std::move(done)};
    if (!m_worker.joinable()) m_worker = std::jthread([this](std::stop_token stop) { Run(stop); });
    m_wake.notify_one();
  }

 private:
  struct Job {
    std::string file;
    QString ext;
    Done done;
  };

  void Run(std::stop_token stop) {
    for (;;) {
      std::optional<Job> job;
      {
        std::unique_lock lock(m_mutex);
        if (!m_wake.wait(lock, stop, [this] { return m_pending.has_value(); })) return;
        job.swap(m_pending);
      }
      job->done(ReadPreviewPictures(job->file, job->ext));
    }
  }

  std::mutex m_mutex;
  std::condition_variable_any m_wake;
  std::optional<Job> m_pending;
  std::jthread m_worker;  // last: stopped and joined before the rest goes
};

CPreviewReader& PreviewReader() {
  static CPreviewReader reader;
  return reader;
}

}  // namespace

COpenPreviewPane::COpenPreviewPane(COpenFileDlg* owner) : m_pOwner(owner) {
  setFocusPolicy(Qt::NoFocus);
}

void COpenPreviewPane::OnPaint(HDC hdc) {
  RECT all = GetClientRect();
  FillRect(hdc, &all, GetSysColorBrush(COLOR_BTNFACE));
  m_pOwner->DrawPreview(hdc);
}

void COpenPreviewPane::OnTimer(UINT id) {
  m_pOwner->OnTimer(id);
}

void COpenPreviewPane::OnSize(UINT, int, int) {
  m_pOwner->PositionPreview();
  Invalidate();
}

COpenFileDlg::COpenFileDlg(BOOL bOpenFileDialog, const QString& defExt, const QString& fileName,
                           DWORD flags, const QString& filter, QWidget* parent)
    : QFileDialog(parent), m_pPane(new COpenPreviewPane(this)) {
  // The preview lives inside the dialog, which the platform's own dialog cannot carry.
  setOption(QFileDialog::DontUseNativeDialog);
  setAcceptMode(bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  if (bOpenFileDialog)
    setFileMode((flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                                               : QFileDialog::ExistingFile);
  if (!defExt.isEmpty()) setDefaultSuffix(defExt);
  setDirectory(FileDialogStartFolder());
  if (!fileName.isEmpty()) selectFile(fileName);
  const QStringList filters = ToNameFilters(filter);
  if (!filters.isEmpty()) setNameFilters(filters);

  if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
    m_pPane->setParent(this);
    m_pPane->setFixedHeight(DluToPixelsY(this, kPaneHeightDlu));
    grid->addWidget(m_pPane, grid->rowCount(), 0, 1, grid->columnCount());
  }
  m_rcButton = RECT{DluToPixelsX(this, kButtonDlu.left), DluToPixelsY(this, kButtonDlu.top),
                    DluToPixelsX(this, kButtonDlu.right), DluToPixelsY(this, kButtonDlu.bottom)};

  RestoreSizeAndViewMode();

  connect(this, &QFileDialog::currentChanged, this, &COpenFileDlg::OnFileNameChange);
  connect(this, &QFileDialog::directoryEntered, this, &COpenFileDlg::OnFolderChange);
  if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    connect(edit, &QLineEdit::textChanged, this, &COpenFileDlg::OnFileNameChange);
    edit->installEventFilter(this);
  }
  OnInitDone();
}

COpenFileDlg::~COpenFileDlg() {
  // The pane is a child widget, which Qt deletes only in the base destructor, so it can still be
  // used here.
  m_pPane->KillTimer(kPreviewTimer);
  DeleteFrames();
}

void COpenFileDlg::RestoreSizeAndViewMode() {
  const int width = GetProfileInt(kDialogSection, QStringLiteral("Width"), kFirstSize.width());
  const int height = GetProfileInt(kDialogSection, QStringLiteral("Height"), kFirstSize.height());
  QSize size = QSize(width, height).expandedTo(minimumSizeHint());
  // A size kept from a larger screen or scale would put the buttons and the preview off this one.
  if (const QScreen* shown = screen())
    size = size.boundedTo(shown->availableGeometry().size()).expandedTo(minimumSizeHint());
  resize(size);
  const int mode = GetProfileInt(kDialogSection, QStringLiteral("ViewMode"), QFileDialog::Detail);
  setViewMode(mode == QFileDialog::List ? QFileDialog::List : QFileDialog::Detail);
  // The name column takes what the others leave; they are never cut.
  if (auto* tree = findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = tree->header();
    for (int column = 1; column < header->count(); ++column)
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
  }
}

void COpenFileDlg::SaveSizeAndViewMode() const {
  WriteProfileInt(kDialogSection, QStringLiteral("Width"), width());
  WriteProfileInt(kDialogSection, QStringLiteral("Height"), height());
  WriteProfileInt(kDialogSection, QStringLiteral("ViewMode"), viewMode());
}

void COpenFileDlg::showEvent(QShowEvent* event) {
  // Qt's own dialog state (header, view) is applied as it is shown; ours goes over it.
  if (!m_bShownOnce) {
    m_bShownOnce = true;
    RestoreSizeAndViewMode();
  }
  QFileDialog::showEvent(event);
}

void COpenFileDlg::done(int result) {
  SaveSizeAndViewMode();
  if (result == QDialog::Accepted && acceptMode() == QFileDialog::AcceptOpen) {
    const QStringList chosen = GetPathNames();
    if (!chosen.isEmpty()) RememberFileFolder(chosen.first());
  }
  QFileDialog::done(result);
}

bool COpenFileDlg::eventFilter(QObject* watched, QEvent* event) {
  // The event is only observed, then passed on, so the name box still handles its own move or
  // resize.
  if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
    PositionPreview();
    m_pPane->Invalidate();
  }
  return QFileDialog::eventFilter(watched, event);
}

// Leaves m_nNextFrame as it is; OnFileNameChange resets it, and DrawFrame checks its range.
void COpenFileDlg::DeleteFrames() {
  for (CGifFrame* frame : m_arrFrames) delete frame;
  m_arrFrames.clear();
}

int COpenFileDlg::DoModal() {
  return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

QStringList COpenFileDlg::GetPathNames() const {
  return selectedFiles();
}

void COpenFileDlg::OnInitDone() {
  PositionPreview();
}

void COpenFileDlg::OnFolderChange() {
  // The frames stay loaded. If the name box still names a file, the next paint draws a frame and
  // starts the timer again.
  m_pPane->KillTimer(kPreviewTimer);
}

int COpenFileDlg::GetPathKind(const QString& path) {
  if (path.size() == 3 && path[1] == ':' && path[2] == '\\') return QDir(path).exists() ? 2 : 0;
  QString copy = path.left(kMaxPathCopy);
  // "/home/" is looked up as "/home", but a lone "/" stays whole.
  if (copy.size() > 1 && copy.endsWith('/')) copy.chop(1);
  const QFileInfo info(copy);
  if (copy.isEmpty() || !info.exists()) return 0;
  if (info.isDir()) return 2;
  // FIFOs, sockets and devices are never opened for a preview: reading them can block.
  if (!IsRegularFile(QFile::encodeName(copy).toStdString())) return 0;
  // The stored name must match the given one byte for byte: another letter case or a
  // pattern that the file system would also accept names a different thing.
  const QString name = QFileInfo(path).fileName();
  // The listing returns names as stored: if the disk holds "Cat.gif", asking for "cat.gif" gives 0
  // even where the file system ignores case. Hidden and system entries are included so that such
  // files are found too.
  const QStringList stored = info.dir().entryList(QStringList{LiteralNameFilter(name)},
                                                  QDir::Files | QDir::Hidden | QDir::System);
  return stored.contains(name, Qt::CaseSensitive) ? 1 : 0;
}

QString COpenFileDlg::GetCurrentPath() const {
  const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const QString typed = edit ? edit->text() : QString();
  if (typed.isEmpty()) return QString();
  // With "/pics" open, "a.gif" gives "/pics/a.gif". Several selected files appear as quoted names
  // in the box, which together name no file, so no preview is loaded for them.
  return QDir::isAbsolutePath(typed) ? typed : directory().absoluteFilePath(typed);
}

void COpenFileDlg::OnFileNameChange() {
  const QString path = GetCurrentPath();
  if (path.isEmpty() || GetPathKind(path) != 1 || path == m_strLastPath) return;
  m_strLastPath = path;
  if (!m_bStill) m_pPane->KillTimer(kPreviewTimer);
  // Until the file is read the box shows the busy mark; a file that cannot be read leaves no
  // frames, so the box is repainted empty, not left showing the previous file's picture.
  StartPreview(path);
  m_pPane->Invalidate();
}

BOOL COpenFileDlg::LoadPreview(const QString& path) {
  if (GetPathKind(path) != 1) return FALSE;
  DeleteFrames();
  const std::shared_ptr<PreviewPictures> pictures =
      ReadPreviewPictures(path.toStdString(), LowerExtension(path));
  if (!pictures) return FALSE;
  AdoptPictures(*pictures);
  return TRUE;
}

void COpenFileDlg::AdoptPictures(PreviewPictures& pictures) {
  DeleteFrames();
  m_arrFrames.swap(pictures.frames);
  m_nScreenWidth = pictures.width;
  m_nScreenHeight = pictures.height;
  m_bStill = m_arrFrames.size() < 2;
}

void COpenFileDlg::StartPreview(const QString& path) {
  DeleteFrames();
  m_nNextFrame = 0;
  const int request = ++m_nPreviewRequest;
  m_bReadingPreview = TRUE;
  m_pPane->setCursor(Qt::BusyCursor);
  QPointer<COpenFileDlg> self(this);
  PreviewReader().Request(path.toStdString(), LowerExtension(path),
                          [self, request](std::shared_ptr<PreviewPictures> pictures) {
                            QCoreApplication* app = QCoreApplication::instance();
                            if (!app) return;
                            QMetaObject::invokeMethod(
                                app,
                                [self, request, pictures] {
                                  if (self) self->OnPreviewRead(request, pictures.get());
                                },
                                Qt::QueuedConnection);
                          });
}

void COpenFileDlg::OnPreviewRead(int request, PreviewPictures* pictures) {
  // A file the highlight has left behind: its pictures go unseen.
  if (request != m_nPreviewRequest) return;
  m_bReadingPreview = FALSE;
  m_pPane->unsetCursor();
  if (pictures) AdoptPictures(*pictures);
  m_nNextFrame = 0;
  m_pPane->Invalidate();
}

void COpenFileDlg::PositionPreview() {
  const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!edit) return;
  // Both origins are taken in dialog coordinates, and their difference is the box's place in the
  // pane: a box at x 90 over a pane at x 10 gives left 80.
  const QPoint left = edit->mapTo(this, QPoint(0, 0)) - m_pPane->mapTo(this, QPoint(0, 0));
  m_rcPreview = RECT{left.x(), m_rcButton.top, left.x() + edit->width(), m_rcButton.bottom};
}

void COpenFileDlg::DrawPreview(HDC hdc) {
  RECT frame{m_rcPreview.left - 1, m_rcPreview.top - 1, m_rcPreview.right + 1,
             m_rcPreview.bottom + 1};
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  FrameRect(hdc, &frame, black);
  DeleteObject(black);
  const QString path = GetCurrentPath();
  if (!path.isEmpty() && GetPathKind(path) == 1) {
    FillRect(hdc, &m_rcPreview, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    if (m_bReadingPreview)
      DrawBusyMark(hdc);
    else if (!m_arrFrames.empty())
      DrawFrame(hdc);
  } else {
    SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    const QByteArray caption = tr(kPreviewCaption).toUtf8();
    DrawText(hdc, caption.constData(), -1, &frame, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void COpenFileDlg::DrawBusyMark(HDC hdc) {
  // Three dots in the middle of the box: the file is still being read.
  constexpr int kDot = 4, kStep = 8;
  const int cx = (m_rcPreview.left + m_rcPreview.right) / 2;
  const int cy = (m_rcPreview.top + m_rcPreview.bottom) / 2;
  for (int i = -1; i <= 1; ++i) {
    const RECT dot{cx + i * kStep - kDot / 2, cy - kDot / 2, cx + i * kStep + kDot / 2,
                   cy + kDot / 2};
    FillRect(hdc, &dot, GetSysColorBrush(COLOR_BTNSHADOW));
  }
}

void COpenFileDlg::DrawFrame(HDC hdc) {
  // Also covers an empty list, as index 0 is then already out of range.
  if (m_nNextFrame < 0 || m_nNextFrame >= static_cast<int>(m_arrFrames.size())) return;
  CGifFrame* f = m_arrFrames[static_cast<std::size_t>(m_nNextFrame)];
  HBITMAP section = CreateDIBSectionFromDIB(f->m_hDIB, f->m_hPalette, nullptr);
  const int bw = m_rcPreview.right - m_rcPreview.left;
  const int bh = m_rcPreview.bottom - m_rcPreview.top;
  int sw = m_nScreenWidth, sh = m_nScreenHeight;
  int w = f->m_nWidth, h = f->m_nHeight, x = f->m_nLeft, y = f->m_nTop;
  // Factors are in thousandths and shrink the screen, the frame and its offset together, so the
  // frame keeps its place on the screen.
  auto scale = [&](int factor) {
    h = h * factor / 1000;
    w = w * factor / 1000;
    sh = sh * factor / 1000;
    sw = sw * factor / 1000;
    if (x > 0) x = x * factor / 1000;
    if (y > 0) y = y * factor / 1000;
  };
  // A picture is never enlarged, and the height test sees the result of the width test. For an 800
  // x 600 screen in a 200 x 100 box, factor 250 gives 200 x 150, then factor 666 gives 133 x 99;
  // the added row makes the height 100.
  if (sw > bw) scale(bw * 1000 / sw);
  if (sh > bh) scale(bh * 1000 / sh);
  h += 1;
  sh += 1;

  CPaletteSelection palette(hdc, f->m_hPalette, TRUE);
  if (section) {
    const int left = m_rcPreview.left + (bw - sw) / 2;
    const int top = m_rcPreview.top + (bh - sh) / 2;
    PALETTEENTRY entry{};
    // An index the palette does not have names no colour: the frame is drawn opaque, as the
    // playback engine draws it, rather than making black transparent.
    const bool transparent =
        f->m_bTransparent && f->m_nTransIndex >= 0 &&
        GetPaletteEntries(f->m_hPalette, static_cast<UINT>(f->m_nTransIndex), 1, &entry) == 1;
    if (transparent) {
      const RECT screen{left, top, left + std::max(sw, 1), top + std::max(sh, 1)};
      // The background brush is passed only if the previous frame asked for clearing; otherwise
      // null is passed.
      DrawTransparentBitmap(hdc, w, h, screen.left, screen.top, screen.right, screen.bottom, x, y,
                            section, RGB(entry.peRed, entry.peGreen, entry.peBlue),
                            m_bClearBackground ? GetSysColorBrush(COLOR_BTNHIGHLIGHT) : nullptr,
                            f->m_hPalette);
    } else {
      CMemoryDC src(hdc, section);
      // The whole bitmap is stretched to the scaled size, at least one pixel each way, as a tiny
      // frame can shrink to 0.
      StretchBlt(hdc, left + x, top + y, std::max(w, 1), std::max(h, 1), src.get(), 0, 0,
                 section->width, section->height, SRCCOPY);
    }
  }
  // Runs even when no bitmap could be made, so one bad frame does not stop the animation. The
  // interval is the delay of the frame just drawn, and the index wraps: 0, 1, 2, 0 for three
  // frames. A repaint passes here too and so also moves the animation on.
  if (!m_bStill) {
    m_nNextFrame = (m_nNextFrame + 1) % static_cast<int>(m_arrFrames.size());
    m_pPane->SetTimer(kPreviewTimer, FrameTimerInterval(f->m_nDelay));
  }
  if (section) DeleteObject(section);
}

void COpenFileDlg::OnTimer(UINT id) {
  if (id != kPreviewTimer) return;
  // The timer is used as a single shot; DrawFrame starts it again with the next delay.
  m_pPane->KillTimer(kPreviewTimer);
  if (m_arrFrames.empty()) return;
  if (m_nNextFrame > 0) {
    // The disposal of the frame drawn last decides what happens before this one. In GIF, 2 means
    // restore to background; values outside 0 to 3 are treated alike, while 0, 1 and 3 do not
    // clear.
    const int disposal = m_arrFrames[static_cast<std::size_t>(m_nNextFrame - 1)]->m_nDisposal;
    m_bClearBackground = disposal == 2 || disposal > 3 || disposal < 0;
  }
  // Draws directly instead of invalidating, because OnPaint would fill the pane and wipe the
  // earlier frames that a transparent one builds on.
  HDC hdc = m_pPane->GetDC();
  if (!hdc) return;
  DrawFrame(hdc);
  m_pPane->ReleaseDC(hdc);
}
