// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery files: written for changed documents only, gone with a save, a close or a clean
// exit, and offered again (bound to the original file) by the next editor after one died.

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/recovery/recovery_manager.h"
#include "app/recovery/recovery_store.h"
#include "app_fixture.h"
#include "gif/gif_reader.h"
#include "model/gif_viewer_doc.h"
#include "res/command_ids.h"
#include "view/view.h"

namespace {

using apptest::AppTest;

// Runs the recovery code against a folder inside the test's own directory and judges it by the
// files left there. Changed documents are written with WriteChanged, and WaitIdle comes before the
// disk is looked at, so that pending work is finished. A crashed editor is played by a forked
// child that writes one snapshot and exits abruptly. OfferRecovery then finds that folder and puts
// its documents to a prompt, which the tests replace with a lambda that accepts or discards.
class RecoveryTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    m_root = QString::fromStdString(m_dir.file("state/recovery"));
  }
  // Returns null when the file does not open or yields another document type, so callers assert on
  // the result first.
  CGifViewerDoc* Open(const char* name, int frames = 3) {
    return dynamic_cast<CGifViewerDoc*>(
        m_app->OpenDocumentFile(Write(name, apptest::SmallGif(6, 4, frames))));
  }
  // The files of every editor's folder under the root, folder/file.
  QStringList Files() {
    // Collects bare file names without their folder, in the name order QDir lists them. The lock
    // file is left out because it is not recovery data. A root that does not exist gives an empty
    // list.
    QStringList out;
    const QDir root(m_root);
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      for (const QString& f : QDir(root.filePath(folder)).entryList(QDir::Files))
        if (f != QLatin1String("lock")) out << f;
    return out;
  }
  int Folders() const { return QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); }
  CRecoveryManager* Recovery() { return m_app->GetRecovery(); }

  QString m_root;
};

TEST_F(RecoveryTest, FilesFollowChangesAndGoWithSaveCloseAndExit) {
  m_app->StartRecovery(m_root);
  CGifViewerDoc* doc = Open("a.gif");
  ASSERT_NE(doc, nullptr);
  Recovery()->WriteChanged();
  Recovery()->WaitIdle();
  EXPECT_TRUE(Files().isEmpty()) << "an unchanged document leaves nothing";

  doc->GetFrame(1)->m_nDelay = 77;
  // Writing the frame's field directly tells the document nothing, so the flag has to be set by
  // hand for WriteChanged to pick it up.
  doc->SetModifiedFlag();
  Recovery()->WriteChanged();
  Recovery()->WaitIdle();
  EXPECT_EQ(Files(), (QStringList{"document-1.gif", "document-1.json"}));
  const QString folder = Recovery()->FolderPath();
  GIFREADRESULT gif;
  ASSERT_TRUE(ReadGifFile((folder + "/document-1.gif").toStdString(), &gif));
  EXPECT_EQ(gif.images.size(), 3u);
  QFile json(folder + "/document-1.json");
  ASSERT_TRUE(json.open(QIODevice::ReadOnly));
  const QByteArray text = json.readAll();
  EXPECT_TRUE(text.contains(QFileInfo(m_dir.file("a.gif").c_str()).fileName().toUtf8()));
  EXPECT_EQ(gif.images[1].nDelay, 77);

  ASSERT_TRUE(Run(ID_FILE_SAVE));
  Recovery()->WaitIdle();
  EXPECT_TRUE(Files().isEmpty()) << "saved: nothing left to recover";

  doc->SetModifiedFlag();
  Recovery()->WriteChanged();
  Recovery()->WaitIdle();
  EXPECT_EQ(Files().size(), 2);
  // The answer is queued before the close, which asks whether to save; IDNO drops the change.
  m_services->Answer({IDNO});
  Frame()->MDIGetActive()->close();
  // Runs the deletions Qt has put off, so the closed window is really gone before the files are
  // checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Recovery()->WaitIdle();
  EXPECT_TRUE(Files().isEmpty()) << "closed: nothing left to recover";

  ASSERT_NE(Open("b.gif"), nullptr);
  dynamic_cast<CGifViewerDoc*>(m_app->GetDocTemplate()->GetDocuments().back())->SetModifiedFlag();
  Recovery()->WriteChanged();
  Recovery()->WaitIdle();
  // The folder belongs to the editor, not to a document, so a second document adds none.
  EXPECT_EQ(Folders(), 1);
  m_services->Answer({IDNO});
  m_app->ExitInstance();
  EXPECT_EQ(Folders(), 0) << "a clean exit removes this editor's folder";
}

// Writes a recovery folder the way an editor would, from a child process that then dies
// without cleaning up, as a killed editor does.
void LeaveFolderOfDeadEditor(const QString& root, const RecoverySnapshot& snapshot) {
  const pid_t child = fork();
  if (child == 0) {
    CRecoveryFolder folder(root);
    // _exit skips destructors, so the folder object never gets to tidy up. The exit code carries
    // the result of Write to the parent.
    _exit(folder.Write(1, snapshot) ? 0 : 1);
  }
  int status = 0;
  // Waits until the child is dead, so that its folder no longer belongs to a running process when
  // the test goes on.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(RecoveryTest, TheNextEditorRecoversBoundToTheOriginalFile) {
  CGifViewerDoc* doc = Open("orig.gif", 4);
  ASSERT_NE(doc, nullptr);
  doc->GetFrame(2)->m_nLeft = -3;
  doc->GetFrame(2)->m_nTop = 1;
  doc->SetComment("kept through a crash");
  // Copies the path, because the document is closed before the path is compared.
  const std::string original = doc->GetPathName();
  std::unique_ptr<RecoverySnapshot> snapshot = TakeRecoverySnapshot(*doc, {1, 2});
  ASSERT_NE(snapshot, nullptr);
  LeaveFolderOfDeadEditor(m_root, *snapshot);
  m_services->Answer({IDNO});  // the comment changed it
  Frame()->MDIGetActive()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // A live editor's folder is never offered.
  CRecoveryFolder live(m_root);
  // The document is closed by now, so the snapshot has to stand on its own without it.
  ASSERT_TRUE(live.Write(9, *snapshot));

  m_app->StartRecovery(m_root);
  QStringList asked;
  m_app->SetRecoveryPrompt([&](const QStringList& docs) {
    asked = docs;
    return true;
  });
  ASSERT_EQ(m_app->OfferRecovery(m_root), 1);
  // Two folders hold a document at this point, but only the dead editor's is offered.
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains(QString::fromStdString(original)));

  auto* back = dynamic_cast<CGifViewerDoc*>(m_app->GetDocTemplate()->GetDocuments().back());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetPathName(), original);
  // The recovered content differs from the file on disk, so the document must count as changed
  // from the start.
  EXPECT_TRUE(back->IsModified());
  ASSERT_EQ(back->GetFrameCount(), 4);
  EXPECT_EQ(back->GetFrame(2)->m_nLeft, -3);
  EXPECT_EQ(back->GetFrame(2)->m_nTop, 1);
  EXPECT_EQ(back->GetComment(), "kept through a crash");
  CGifViewerView* view = nullptr;
  for (POSITION pos = back->GetFirstViewPosition(); pos && !view;)
    view = dynamic_cast<CGifViewerView*>(back->GetNextView(pos));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetSelIndices(), (std::vector<int>{1, 2}));

  // The dead editor's folder is gone once the recovered document has files of its own; the
  // live one's stays.
  Recovery()->WaitIdle();
  // The two are this application's own folder, made after StartRecovery, and the live one.
  EXPECT_EQ(Folders(), 2);
  EXPECT_TRUE(QFileInfo::exists(live.Path()));

  // Saving writes the original file.
  QFile::remove(QString::fromStdString(original));
  m_services->Answer({IDYES});  // the frame outside the canvas is cut
  ASSERT_TRUE(Run(ID_FILE_SAVE));
  GIFREADRESULT gif;
  ASSERT_TRUE(ReadGifFile(original, &gif));
  EXPECT_EQ(gif.images.size(), 4u);
  live.RemoveAll();
}

TEST_F(RecoveryTest, DiscardDeletesAndDamagedFilesAreReportedAndSkipped) {
  CGifViewerDoc* doc = Open("c.gif");
  ASSERT_NE(doc, nullptr);
  std::unique_ptr<RecoverySnapshot> snapshot = TakeRecoverySnapshot(*doc, {});
  // Each call makes a folder of its own, so both snapshots can use number 1 without clashing.
  LeaveFolderOfDeadEditor(m_root, *snapshot);
  LeaveFolderOfDeadEditor(m_root, *snapshot);
  // One of the two is damaged: its JSON file is cut short.
  const QDir root(m_root);
  const QString damaged =
      root.filePath(root.entryList(QDir::Dirs | QDir::NoDotAndDotDot).front()) + "/document-1.json";
  QFile cut(damaged);
  ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
  // Ten bytes cannot hold the whole JSON text, so parsing has to fail.
  ASSERT_TRUE(cut.resize(10));
  cut.close();

  int asked = 0;
  m_app->SetRecoveryPrompt([&](const QStringList& docs) {
    asked = static_cast<int>(docs.size());
    return false;  // 放弃
  });
  // The document opened above is still there, so the count is compared with this value and not
  // with zero.
  const std::size_t before = m_app->GetDocTemplate()->GetDocuments().size();
  EXPECT_EQ(m_app->OfferRecovery(m_root), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(m_app->GetDocTemplate()->GetDocuments().size(), before);
  ASSERT_EQ(m_services->Messages().size(), 1u);
  EXPECT_NE(m_services->Messages()[0].text.find(damaged.toStdString()), std::string::npos);
  // Discarding removes the damaged folder along with the good one. StartRecovery was not called
  // here, so there is no folder of this editor to count.
  EXPECT_EQ(Folders(), 0);
}

}  // namespace
