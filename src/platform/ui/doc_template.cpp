// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/doc_template.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>

#include "platform/framework/std_ids.h"
#include "platform/framework/ui_services.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/qt_ui_services.h"
#include "platform/ui/strings.h"
#include "platform/ui/view_wnd.h"

namespace {

// The framework's own question; the program's string table does not carry it.
const char* const kAskToSave = QT_TRANSLATE_NOOP("CMultiDocTemplate", "是否保存对 %1 的更改？");

// A name with another image type's extension: adding ".gif" to it would give "x.bmp.gif".
const char* const kAnimationIsGif =
    QT_TRANSLATE_NOOP("CMultiDocTemplate",
                      "动画只能保存为 GIF 文件，不能保存为“%1”。\n\n请使用以 .gif 结尾的文件名。");

// The comparison is case-sensitive against lower-case names, so the caller lowers the suffix
// first.
bool IsOtherImageSuffix(const QString& suffix) {
  static const char* const kImageSuffixes[] = {"bmp", "dib",  "png", "jpg", "jpeg", "webp",
                                               "tif", "tiff", "ico", "tga", "ppm",  "pgm",
                                               "pbm", "pnm",  "xpm", "xbm", "apng", "avif"};
  for (const char* known : kImageSuffixes)
    if (suffix == QLatin1String(known)) return true;
  return false;
}

// Indexes of the parts of the template's string resource, as GetDocString takes them; their order
// must match the order of the parts in that string.
enum DocString { kWindowTitle, kDocName, kFileNewName, kFilterName, kFilterExt };

QString CanonicalPath(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  // canonicalFilePath resolves links but is empty for a file that does not exist; the absolute
  // path then stands in, so that a document whose file has been deleted can still be compared.
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString DefaultSavePrompt(const QString& proposed, const QString& filter) {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(filter);
  dialog.setDefaultSuffix(QStringLiteral("gif"));
  dialog.selectFile(proposed);
  // An empty string means the dialog was cancelled; DoSave relies on this to leave its loop.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

}  // namespace

CDocFrame::CDocFrame() {
  // The handlers read m_pTemplate and m_pDocument when they run, not now: CreateFrame sets both
  // only after the constructor.
  OnCommand(ID_FILE_SAVE, [this] { m_pTemplate->DoFileSave(m_pDocument); });
  OnCommand(ID_FILE_SAVE_AS, [this] { m_pTemplate->DoSave(m_pDocument, QString()); });
}

CDocFrame::~CDocFrame() {
  // The view leaves its document before the document may go.
  delete m_pView;
  m_pView = nullptr;
  // Runs after the view is gone, because this call closes the document and destroys it.
  if (m_pTemplate) m_pTemplate->OnFrameDestroyed(this);
}

CWnd* CDocFrame::GetActiveView() {
  return m_pView;
}

// The view comes before the document, so it gets the first chance at a command both handle. A
// document takes part only if its class also derives from CCmdTarget.
std::vector<CCmdTarget*> CDocFrame::GetViewTargets() {
  std::vector<CCmdTarget*> targets;
  if (m_pView) targets.push_back(m_pView);
  if (auto* docTarget = dynamic_cast<CCmdTarget*>(m_pDocument)) targets.push_back(docTarget);
  return targets;
}

void CDocFrame::UpdateTitle() {
  // The desktop's usual mark of unsaved changes: "*" after the name.
  if (m_pDocument)
    setWindowTitle(QString::fromStdString(m_pDocument->GetTitle()) +
                   (m_pDocument->IsModified() ? QStringLiteral("*") : QString()));
}

bool CDocFrame::CanCloseFrame() {
  return !m_pTemplate || m_pTemplate->SaveModified(m_pDocument);
}

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, DocFactory doc, FrameFactory frame,
                                     ViewFactory view)
    : m_nIDResource(nIDResource),
      m_docFactory(std::move(doc)),
      m_frameFactory(std::move(frame)),
      m_viewFactory(std::move(view)),
      m_savePrompt(DefaultSavePrompt) {}

CMultiDocTemplate::~CMultiDocTemplate() {
  // Done in the destructor's body, while the document list and the hook are still there for the
  // closing frames to call back into.
  CloseAllDocuments();
}

QString CMultiDocTemplate::GetDocString(int index) const {
  return LoadStringPart(m_nIDResource, index);
}

QString CMultiDocTemplate::NextUntitledName() {
  return GetDocString(kDocName) + QString::number(++m_nUntitledCount);
}

CDocFrame* CMultiDocTemplate::CreateFrame(CDocument* doc) {
  CDocFrame* frame = m_frameFactory();
  frame->m_pTemplate = this;
  frame->m_pDocument = doc;
  // The listener holds a bare frame pointer, so OnFrameDestroyed has to clear it before the frame
  // is gone.
  doc->SetModifiedListener([frame] { frame->UpdateTitle(); });
  frame->m_pView = m_viewFactory();
  doc->AddView(frame->m_pView);
  frame->setWidget(frame->m_pView);
  return frame;
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const QString& path) {
  if (!path.isEmpty()) {
    if (CDocument* open = FindOpenDocument(path)) {
      // FindFrame gives null when there is no main frame, so a frame found here means m_pMainFrame
      // may be used.
      if (CDocFrame* frame = FindFrame(open)) m_pMainFrame->GetMdiArea()->setActiveSubWindow(frame);
      return open;
    }
  }
  return OpenInNewFrame([&](CDocument* doc) {
    if (path.isEmpty()) {
      if (!doc->OnNewDocument()) return false;
      doc->SetTitle(NextUntitledName().toStdString());
      return true;
    }
    // The path is made absolute before it is stored, so that a later change of the working
    // directory does not alter which file the document stands for.
    const QString full = QFileInfo(path).absoluteFilePath();
    if (!doc->OnOpenDocument(full.toUtf8().constData())) return false;
    doc->SetPathName(full.toStdString());
    RememberFileFolder(full);
    if (m_fileUsed) m_fileUsed(full);
    return true;
  });
}

// Loads the content from file but gives the document the identity of path, or an untitled name
// when path is empty. Neither the file's folder nor the file itself is reported as used.
CDocument* CMultiDocTemplate::OpenRecoveredDocument(const QString& file, const QString& path,
                                                    const QString& title) {
  return OpenInNewFrame([&](CDocument* doc) {
    if (!doc->OnOpenDocument(QFileInfo(file).absoluteFilePath().toUtf8().constData())) return false;
    if (path.isEmpty())
      doc->SetTitle(title.isEmpty() ? NextUntitledName().toStdString() : title.toStdString());
    else
      doc->SetPathName(path.toStdString());
    // Set after loading, so that closing asks to save: the recovered content is not yet in the
    // document's own file.
    doc->SetModifiedFlag(TRUE);
    return true;
  });
}

// The frame and view exist before load runs, so the document already has its view while it reads.
// Only after a successful load does the view get OnInitialUpdate and the frame join the main
// window, so a failed load does not show an empty window.
CDocument* CMultiDocTemplate::OpenInNewFrame(const std::function<bool(CDocument*)>& load) {
  m_docs.push_back(m_docFactory());
  CDocument* doc = m_docs.back().get();
  CDocFrame* frame = CreateFrame(doc);
  if (!load(doc)) {
    delete frame;  // takes the document with it
    return nullptr;
  }
  frame->UpdateTitle();
  frame->m_pView->OnInitialUpdate();
  if (m_pMainFrame) m_pMainFrame->AddChildFrame(frame);
  return doc;
}

CDocument* CMultiDocTemplate::FindOpenDocument(const QString& path) const {
  const QString key = CanonicalPath(path);
  for (const auto& doc : m_docs) {
    const std::string& docPath = doc->GetPathName();
    // Untitled documents have no path and are passed over, so they can never match a file.
    if (!docPath.empty() && CanonicalPath(QString::fromStdString(docPath)) == key) return doc.get();
  }
  return nullptr;
}

std::vector<CDocument*> CMultiDocTemplate::GetDocuments() const {
  std::vector<CDocument*> docs;
  for (const auto& doc : m_docs) docs.push_back(doc.get());
  return docs;
}

// Searches only the frames added to the main window. A document that is still loading has no frame
// here yet, as OpenInNewFrame adds it last.
CDocFrame* CMultiDocTemplate::FindFrame(const CDocument* doc) const {
  if (!m_pMainFrame) return nullptr;
  for (CMDIChildWnd* child : m_pMainFrame->GetChildFrames()) {
    auto* frame = qobject_cast<CDocFrame*>(child);
    if (frame && frame->GetDocument() == doc) return frame;
  }
  return nullptr;
}

// Called from the frame's destructor, and closes the frame's document with it. The hook gets the
// document first, with true for closing, while it is still whole; erasing the entry then destroys
// it, and the loop must stop because its iterator is no longer valid.
void CMultiDocTemplate::OnFrameDestroyed(CDocFrame* frame) {
  CDocument* doc = frame->m_pDocument;
  frame->m_pDocument = nullptr;
  if (doc) doc->SetModifiedListener({});
  for (auto it = m_docs.begin(); it != m_docs.end(); ++it) {
    if (it->get() == doc) {
      if (m_documentHook) m_documentHook(doc, true);
      doc->OnCloseDocument();
      m_docs.erase(it);
      break;
    }
  }
}

void CMultiDocTemplate::BringFrameToFront(CDocFrame* frame) {
  QWidget* main = frame->window();
  // The main window is restored and raised first; the child frame is visible only inside it.
  if (main->isMinimized()) main->showNormal();
  main->raise();
  main->activateWindow();
  if (m_pMainFrame) m_pMainFrame->GetMdiArea()->setActiveSubWindow(frame);
  if (frame->isMinimized()) frame->showNormal();
  frame->raise();
}

// True means the caller may go on: nothing to save, saved, or the user chose No. False means
// Cancel, or a Yes whose save failed or whose name dialog was cancelled.
bool CMultiDocTemplate::SaveModified(CDocument* doc) {
  if (!doc || !doc->IsModified()) return true;
  // The question is about this document: show it in front, and ask over it.
  CDocFrame* frame = FindFrame(doc);
  if (frame) BringFrameToFront(frame);
  CMessageBoxAnchor anchor(frame);
  const QString name = QString::fromStdString(doc->GetTitle());
  const std::string prompt =
      QCoreApplication::translate("CMultiDocTemplate", kAskToSave).arg(name).toStdString();
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES:
      return DoFileSave(doc);
    case IDNO:
      return true;
    default:
      return false;
  }
}

bool CMultiDocTemplate::DoFileSave(CDocument* doc) {
  const QString path = QString::fromStdString(doc->GetPathName());
  // Only GIF is written: saving a document read from a BMP file under its own name would put
  // GIF bytes in a .bmp file that then no longer opens, so that case asks for a GIF name.
  const bool isGif = QFileInfo(path).suffix().toLower() == QLatin1String("gif");
  // An empty path makes DoSave ask for a name. "a.GIF" is saved in place, as the suffix is lowered
  // first; "a.bmp" and an untitled document are asked about.
  return DoSave(doc, isGif ? path : QString());
}

bool CMultiDocTemplate::DoSave(CDocument* doc, QString path) {
  // Told before a name is asked for, not after.
  if (!doc->CanSaveDocument()) return false;
  if (path.isEmpty()) {
    QString proposed = QString::fromStdString(doc->GetPathName());
    // The old extension is dropped and the template's added: "/pics/cat.v2.bmp" becomes
    // "/pics/cat.v2" plus that extension. An untitled document proposes its title.
    proposed = proposed.isEmpty() ? QString::fromStdString(doc->GetTitle())
                                  : QFileInfo(proposed).absolutePath() + '/' +
                                        QFileInfo(proposed).completeBaseName();
    proposed += GetDocString(kFilterExt);
    for (;;) {
      path = m_savePrompt(proposed, GetDocString(kFilterName));
      if (path.isEmpty()) return false;
      const QString suffix = QFileInfo(path).suffix().toLower();
      if (suffix == QLatin1String("gif")) break;
      // "cat.png" is refused with a message, while "cat" or "cat.v2" has no known image suffix and
      // simply gets the template's extension added.
      if (!IsOtherImageSuffix(suffix)) {
        path += GetDocString(kFilterExt);
        break;
      }
      // Back to the dialog with the name kept, so only the extension needs changing.
      AfxMessageBox(QCoreApplication::translate("CMultiDocTemplate", kAnimationIsGif)
                        .arg(QFileInfo(path).fileName())
                        .toStdString(),
                    MB_OK | MB_ICONEXCLAMATION);
      proposed = path;
    }
  }
  const QString full = QFileInfo(path).absoluteFilePath();
  // A failed save returns before SavedAs, so the document keeps its old path and the file is not
  // reported as used.
  if (!doc->OnSaveDocument(full.toUtf8().constData())) return false;
  SavedAs(doc, full);
  return true;
}

void CMultiDocTemplate::SavedAs(CDocument* doc, const QString& fullPath) {
  doc->SetPathName(fullPath.toStdString());
  if (CDocFrame* frame = FindFrame(doc)) frame->UpdateTitle();
  if (m_fileUsed) m_fileUsed(fullPath);
  // False tells the hook that the document was saved and lives on; the closing paths pass true.
  if (m_documentHook) m_documentHook(doc, false);
}

bool CMultiDocTemplate::SaveAllModified() {
  // Walks a copy of the list and stops at the first refusal; documents saved before that stay
  // saved.
  for (CDocument* doc : GetDocuments())
    if (!SaveModified(doc)) return false;
  return true;
}

void CMultiDocTemplate::CloseAllDocuments() {
  if (m_pMainFrame)
    for (CMDIChildWnd* child : m_pMainFrame->GetChildFrames())
      if (auto* frame = qobject_cast<CDocFrame*>(child)) delete frame;
  // Documents whose frame never reached the main window.
  for (auto& doc : m_docs) {
    // Deleting a frame has already removed its document through OnFrameDestroyed, so the hook and
    // OnCloseDocument run once for each document.
    if (m_documentHook) m_documentHook(doc.get(), true);
    doc->OnCloseDocument();
  }
  m_docs.clear();
}
