// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "platform/framework/document.h"
#include "platform/framework/ui_services.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "support/scripted_ui_services.h"
#include "support/test_support.h"

namespace {

// Checks the document and view base classes, the replaceable UI service and the string table. The
// two small subclasses record what the base calls back: one logs each OnUpdate as a sender and
// hint pair, the other counts DeleteContents, so the tests can assert on callbacks. UI tests put a
// ScriptedUiServices in place for a scope: it takes over when constructed and gives way when
// destroyed, so its lifetime decides who receives a message box.
class RecordingView : public CView {
 public:
  void OnUpdate(CView* pSender, LPARAM lHint) override { updates.push_back({pSender, lHint}); }
  std::vector<std::pair<CView*, LPARAM>> updates;
};

class CountingDoc : public CDocument {
 public:
  // Counts without calling the base version, so changes to the modified flag or to the views come
  // from the document method under test.
  void DeleteContents() override { ++deleted; }
  int deleted = 0;
};

std::vector<CView*> Views(const CDocument& doc) {
  std::vector<CView*> views;
  // GetNextView advances pos itself and leaves it null after the last view, which is why the loop
  // has no step expression.
  for (POSITION pos = doc.GetFirstViewPosition(); pos;) views.push_back(doc.GetNextView(pos));
  return views;
}

TEST(DocumentTest, UpdateAllViewsSkipsTheSenderAndCarriesTheHint) {
  CountingDoc doc;
  RecordingView a, b, c;
  doc.AddView(&a);
  doc.AddView(&b);
  doc.AddView(&c);
  doc.AddView(&b);  // already attached: no second entry
  EXPECT_EQ(Views(doc), (std::vector<CView*>{&a, &b, &c}));

  doc.UpdateAllViews(&b, 3);
  EXPECT_EQ(a.updates, (std::vector<std::pair<CView*, LPARAM>>{{&b, 3}}));
  EXPECT_TRUE(b.updates.empty());
  EXPECT_EQ(c.updates, a.updates);
  // A null sender excludes nobody. For b, skipped in the first round, this is the first entry.
  doc.UpdateAllViews(nullptr, 2);
  EXPECT_EQ(b.updates.size(), 1u);
}

TEST(DocumentTest, ViewsLeaveWhenDestroyedOrMovedAndOutliveTheirDocument) {
  // Declared outside the block so that it outlives both documents.
  RecordingView kept;
  {
    CountingDoc first, second;
    {
      RecordingView gone;
      first.AddView(&gone);
      first.AddView(&kept);
    }
    // The destructor of gone must have taken it off the list; otherwise the list would still hold
    // a pointer to a dead view.
    EXPECT_EQ(Views(first), std::vector<CView*>{&kept});
    // A view belongs to one document at a time, so attaching it here also detaches it from first.
    second.AddView(&kept);
    EXPECT_TRUE(Views(first).empty());
    EXPECT_EQ(kept.GetDocument(), &second);
  }
  EXPECT_EQ(kept.GetDocument(), nullptr);  // no dangling pointer after the document went
}

TEST(DocumentTest, CloseDetachesViewsAndReleasesContents) {
  CountingDoc doc;
  RecordingView view;
  doc.AddView(&view);
  doc.OnCloseDocument();
  EXPECT_EQ(view.GetDocument(), nullptr);
  EXPECT_EQ(doc.deleted, 1);
}

TEST(DocumentTest, BaseOpenChecksAccessBeforeEmptying) {
  // Must exist before the failing open, so that the error box lands in the script.
  testsupport::ScriptedUiServices ui;
  testsupport::TempDir dir;
  CountingDoc doc;
  doc.SetModifiedFlag();

  EXPECT_FALSE(doc.OnOpenDocument(dir.file("missing.gif").c_str()));
  EXPECT_EQ(ui.MessageIds(), std::vector<UINT>{AFX_IDP_FAILED_TO_OPEN_DOC});
  // The access check runs before DeleteContents, so a failed open costs the user neither the
  // contents nor the modified mark.
  EXPECT_EQ(doc.deleted, 0);
  EXPECT_TRUE(doc.IsModified());

  // Three bytes are no valid GIF, yet the open succeeds: the base class checks access, not
  // content.
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("a.gif"), {1, 2, 3}));
  EXPECT_TRUE(doc.OnOpenDocument(dir.file("a.gif").c_str()));
  EXPECT_EQ(doc.deleted, 1);
  EXPECT_FALSE(doc.IsModified());

  // Set again so that the cleared flag below can only come from OnNewDocument.
  doc.SetModifiedFlag();
  EXPECT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.deleted, 2);
  EXPECT_FALSE(doc.IsModified());
}

TEST(DocumentTest, PathNameSetsTheTitle) {
  CountingDoc doc;
  doc.SetPathName("some/folder/anim.gif");
  EXPECT_EQ(doc.GetPathName(), "some/folder/anim.gif");
  EXPECT_EQ(doc.GetTitle(), "anim.gif");
}

TEST(UiServicesTest, ConsoleStandInAnswersCautiously) {
  CConsoleUiServices console;
  EXPECT_EQ(console.MessageBox("x", MB_OK, 0), IDOK);
  EXPECT_EQ(console.MessageBox("x", MB_YESNO | MB_ICONQUESTION, 0), IDNO);
  // Where Cancel is on offer it wins over No, so nothing is confirmed without a user.
  EXPECT_EQ(console.MessageBox("x", MB_YESNOCANCEL, 0), IDCANCEL);
  EXPECT_EQ(console.MessageBox("x", MB_OKCANCEL, 0), IDCANCEL);
  EXPECT_FALSE(console.SetTimer(nullptr, 0, 10));
}

TEST(UiServicesTest, MessagesByIdCarryTheTableTextAndServicesNest) {
  {
    testsupport::ScriptedUiServices outer;
    {
      testsupport::ScriptedUiServices inner;
      inner.Answer({IDYES});
      EXPECT_EQ(AfxMessageBox(IDS_ASK_REDUCE_COLORS, MB_YESNO), IDYES);
      ASSERT_EQ(inner.Messages().size(), 1u);
      EXPECT_EQ(inner.Messages()[0].text, FindStringResource(IDS_ASK_REDUCE_COLORS));
      EXPECT_EQ(inner.Messages()[0].type, MB_YESNO);
      {
        CWaitCursor wait;
        EXPECT_EQ(inner.WaitDepth(), 1);
      }
    }
    // No answer was queued here, and an OK-only box still yields IDOK. The id list below also
    // shows that the box raised under inner never reached outer.
    EXPECT_EQ(AfxMessageBox(IDS_OPEN_FAILED), IDOK);
    EXPECT_EQ(outer.MessageIds(), std::vector<UINT>{IDS_OPEN_FAILED});
  }
  // With both scripted services gone, the console one is current again.
  EXPECT_NE(dynamic_cast<CConsoleUiServices*>(&GetUiServices()), nullptr);
}

TEST(StringTableTest, EveryNamedIdHasItsText) {
  for (UINT id : {IDR_MAINFRAME,
                  IDR_TORVATYPE,
                  AFX_IDS_APP_TITLE,
                  AFX_IDS_IDLEMESSAGE,
                  IDS_ASK_REDUCE_COLORS,
                  IDS_PROPERTIES,
                  IDS_FRAME,
                  IDS_ANIMATION,
                  IDS_ASK_CLIP_FRAMES,
                  IDS_SAVE_FRAME_FAILED,
                  IDS_SAVE_FRAME_TITLE,
                  IDS_FILE_FILTER,
                  IDS_INSERT_FRAMES_TITLE,
                  IDS_INSERT_OPEN_FAILED,
                  IDS_PREVIEW_FRAME,
                  IDS_EDIT_PALETTE,
                  IDS_SELECT_TRANSPARENT,
                  IDS_NO_SELECTION,
                  IDS_UNDETERMINED,
                  IDS_OPEN_FAILED,
                  IDS_SAVE_ANIMATION_FAILED,
                  AFX_IDP_FAILED_TO_OPEN_DOC})
    EXPECT_NE(FindStringResource(id), nullptr) << id;
  // For an unknown id Find gives null but Load gives an empty string, so only Find can tell a
  // missing entry.
  EXPECT_EQ(FindStringResource(1), nullptr);
  EXPECT_EQ(LoadStringResource(1), "");
  // Multi-line prompts keep their line breaks as real newlines.
  EXPECT_NE(LoadStringResource(IDS_ASK_CLIP_FRAMES).find("\n\n"), std::string::npos);
  // The %d is still unexpanded here; filling it in is up to the caller.
  EXPECT_EQ(LoadStringResource(IDS_PREVIEW_FRAME), "帧 %d");
}

}  // namespace
