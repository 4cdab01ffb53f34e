// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The animation properties page of the property bar: canvas size, frame count, the loop
// settings and the comment of the bound view's document. Every change is one undo step and goes to
// the open preview. What it shows after its own changes is what the user entered, until the next
// load. Its controls start disabled and are enabled once a document view binds the page.

#include <QString>

#include "panels/prop_page.h"

class CUpDownCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;

// Control ids of template 3619.
enum : int {
  IDC_ANIM_HEIGHT = 1025,
  IDC_ANIM_WIDTH = 1026,
  IDC_ANIM_REPEAT_COUNT = 1028,
  IDC_ANIM_LOOP_FOREVER = 1058,
  IDC_ANIM_FRAME_COUNT = 1059,
  IDC_ANIM_REPEAT = 1060,
  IDC_ANIM_COUNT_LABEL = 1064,
  IDC_ANIM_WIDTH_LABEL = 1076,
  IDC_ANIM_HEIGHT_LABEL = 1077,
  IDC_ANIM_FRAMES_LABEL = 1092,
  IDC_ANIM_OPTIONS = 1093,
  IDC_ANIM_COUNT_SPIN = 1096,
  IDC_ANIM_WIDTH_SPIN = 1097,
  IDC_ANIM_HEIGHT_SPIN = 1098,
  // The file's comment, below the template's controls.
  IDC_ANIM_COMMENT_LABEL = 1100,
  IDC_ANIM_COMMENT = 1101,
};

class CAnimPropPage : public CPropPage {
  Q_OBJECT

 public:
  explicit CAnimPropPage(QWidget* parent = nullptr);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void EnableAnimControls(BOOL bEnable);
  BOOL AreControlsEnabled() const { return m_bControlsEnabled; }

  void UpdateData(BOOL bSaveAndValidate);
  void LoadFromDocument();
  void OnCommitEdit(int nId) override;
  void OnRepeatClicked();
  void OnLoopForeverClicked();
  void OnSpin(int nId, int nPos, int nDelta) override;

  int m_bRepeatCheck = 0;
  int m_bLoopForeverCheck = 0;
  QString m_strFrameCount;
  QString m_strCanvasHeight;
  QString m_strCanvasWidth;
  QString m_strRepeatCount;
  QString m_strPrevCanvasHeight;
  QString m_strPrevCanvasWidth;
  QString m_strPrevRepeatCount;
  QString m_strComment;
  QString m_strPrevComment;

  QLineEdit* m_pWidthEdit = nullptr;
  QLineEdit* m_pHeightEdit = nullptr;
  QLineEdit* m_pCountEdit = nullptr;
  QLineEdit* m_pCommentEdit = nullptr;
  QLabel* m_pFrameCountText = nullptr;
  QCheckBox* m_pRepeatCheck = nullptr;
  QCheckBox* m_pLoopForeverCheck = nullptr;
  CUpDownCtrl* m_pWidthSpin = nullptr;
  CUpDownCtrl* m_pHeightSpin = nullptr;
  CUpDownCtrl* m_pCountSpin = nullptr;

 protected:
  void OnOK() override;
  void OnCancel() override;

 private:
  void BuildControls();
  BOOL Snapshot();
  // Sets the value of one of the three edits in the document and tells the preview.
  void Apply(int nId, int nValue);
  void EnableCountControls(bool bEnable);
  void CommitComment();

  BOOL m_bControlsEnabled = TRUE;
};
