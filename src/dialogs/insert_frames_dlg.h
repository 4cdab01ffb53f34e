// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The insert-frames dialog (template 142): the user gathers image files, in order, to insert
// as frames. After IDOK the caller reads m_arrFiles; item i of the list shows m_arrFiles[i].

#include <QDialog>
#include <QStringList>
#include <functional>

#include "platform/framework/framework_types.h"
#include "platform/ui/ui_texts.h"

class COpenFileDlg;
class QListWidget;
class QPushButton;

// Control ids of template 142.
enum : int {
  IDC_INSERT_LIST = 1046,
  IDC_INSERT_ADD = 3,
  IDC_INSERT_REMOVE = 4,
  IDC_INSERT_UP = 5,
  IDC_INSERT_DOWN = 6,
};

class CInsertFramesDlg : public QDialog {
  Q_OBJECT

 public:
  // Runs the Add dialog, already set up, and returns IDOK or IDCANCEL.
  using AddPrompt = std::function<int(COpenFileDlg& dlg)>;

  explicit CInsertFramesDlg(QWidget* pParent = nullptr);
  ~CInsertFramesDlg() override;

  int DoModal();
  BOOL OnInitDialog();

  void OnAdd();
  void OnRemove();
  void OnMoveUp();
  void OnMoveDown();
  // The first selected index, or -1.
  int GetFirstSel() const;
  // With 0 or 1 selected items that count; otherwise whether they form one block.
  BOOL IsSelContiguous() const;
  // Appends a path to the list and to m_arrFiles.
  void AddFile(const QString& path);
  // Tests answer the Add dialog without showing it.
  void SetAddPrompt(AddPrompt prompt) { m_addPrompt = std::move(prompt); }
  // Button states: Remove with a selection, Up and Down with a block that can move.
  void UpdateButtons();

  QListWidget* m_pList = nullptr;
  QStringList m_arrFiles;
  int m_nFilterIndex = 1;

  QPushButton* m_pAdd = nullptr;
  QPushButton* m_pRemove = nullptr;
  QPushButton* m_pUp = nullptr;
  QPushButton* m_pDown = nullptr;
  QPushButton* m_pOK = nullptr;
  QPushButton* m_pCancel = nullptr;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void BuildControls();
  std::vector<int> GetSelIndices() const;
  void SwapItems(int a, int b);
  void SelectRange(int first, int last);

  CUiTexts m_texts{this};
  AddPrompt m_addPrompt;
  bool m_bInitialised = false;
};
