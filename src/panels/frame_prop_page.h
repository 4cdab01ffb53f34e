// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame properties page of the property bar: the properties of the frames selected in the
// bound view, shown where all of them agree and left empty where they differ, and changed for
// all of them at once, each change one undo step. It also carries the frame combo (select a
// frame by number) and the transparent-colour button. Bound to one view at a time by the
// attach and detach messages; its controls start disabled.

#include <QString>
#include <vector>

#include "panels/prop_page.h"

class CColorSwatchButton;
class CUpDownCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// Control ids of template 3618.
enum : int {
  IDC_FRAME_LABEL = 1100,  // the template's unnamed label of the frame combo
  IDC_FRAME_HEIGHT = 1019,
  IDC_FRAME_WIDTH = 1020,
  IDC_FRAME_LEFT = 1021,
  IDC_FRAME_TOP = 1022,
  IDC_FRAME_LEFT_SPIN = 1047,
  IDC_FRAME_TOP_SPIN = 1048,
  IDC_FRAME_TRANSPARENT = 1057,
  IDC_FRAME_DELAY = 1062,
  IDC_FRAME_DISPOSAL = 1063,
  IDC_FRAME_WIDTH_LABEL = 1076,
  IDC_FRAME_HEIGHT_LABEL = 1077,
  IDC_FRAME_LEFT_LABEL = 1078,
  IDC_FRAME_TOP_LABEL = 1079,
  IDC_FRAME_DELAY_LABEL = 1080,
  IDC_FRAME_DISPOSAL_LABEL = 1081,
  IDC_FRAME_TRANS_INDEX = 1082,
  IDC_FRAME_DELAY_SPIN = 1095,
  IDC_FRAME_TRANS_COLOR = 32822,
};

class CFramePropPage : public CPropPage {
  Q_OBJECT

 public:
  explicit CFramePropPage(QWidget* parent = nullptr);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void EnablePageControls(BOOL bEnableControls, BOOL bEnableFrameCombo);
  BOOL AreControlsEnabled() const { return m_bControlsEnabled; }
  BOOL IsFrameComboEnabled() const { return m_bFrameComboEnabled; }

  // Between the members and the controls: TRUE reads the controls.
  void UpdateData(BOOL bSaveAndValidate);
  void LoadFromSelection();
  void OnCommitEdit(int nId) override;
  void OnCommitDisposal();
  void OnCommitTransparent();
  void OnFrameChoice();
  void OnSpin(int nId, int nPos, int nDelta) override;

  QString m_strDelay;
  int m_nDisposalSel = -1;
  QString m_strHeight;
  QString m_strWidth;
  int m_bTransparentCheck = 0;
  QString m_strTransIndex;
  QString m_strLeft;
  QString m_strTop;
  int m_nFrameSel = -1;
  QString m_strPrevLeft;
  QString m_strPrevTop;
  QString m_strPrevDelay;
  int m_nPrevDisposalSel = -1;
  int m_nPrevFrameSel = 1;
  int m_bSameLeft = 1;
  int m_bSameTop = 1;
  int m_bSameHeight = 1;
  int m_bSameWidth = 1;
  int m_bSameDisposal = 1;
  int m_bSameDelay = 1;
  int m_bSameTransparent = 1;
  int m_bSameTransColor = 1;
  CColorSwatchButton* m_btnTransColor = nullptr;

  QComboBox* m_pFrameCombo = nullptr;
  QComboBox* m_pDisposalCombo = nullptr;
  QLineEdit* m_pLeftEdit = nullptr;
  QLineEdit* m_pTopEdit = nullptr;
  QLineEdit* m_pDelayEdit = nullptr;
  QCheckBox* m_pTransparentCheck = nullptr;
  QLabel* m_pWidthText = nullptr;
  QLabel* m_pHeightText = nullptr;
  QLabel* m_pTransIndexText = nullptr;
  CUpDownCtrl* m_pLeftSpin = nullptr;
  CUpDownCtrl* m_pTopSpin = nullptr;
  CUpDownCtrl* m_pDelaySpin = nullptr;

 protected:
  void OnChildSetFocus(int nId) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void BuildControls();
  void FillFrameCombo(int nCount);
  void SetFrameComboTexts();
  void OnLanguageChange() override;
  void Detach();
  // Every field empty, no disposal, no transparency, "不选择" in the frame combo.
  void EmptyFields();
  void SetSameFlags();
  std::vector<int> Selection() const;

  BOOL m_bControlsEnabled = TRUE;
  BOOL m_bFrameComboEnabled = TRUE;
};
