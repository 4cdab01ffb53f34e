// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the two property pages share: controls found by control id and laid out with Qt layouts
// in the order and grouping of their templates (so longer translations fit), and the keyboard of a
// modeless page (Enter commits the focused field, Escape puts its previous value back, neither
// closes the page), plus the focus changes that start and commit an edit.

#include <QString>
#include <QWidget>
#include <map>

#include "platform/ui/dialog_units.h"
#include "platform/ui/ui_texts.h"
#include "platform/ui/wnd.h"

class CGifViewerDoc;
class CGifViewerView;
class CUpDownCtrl;
class QGridLayout;
class QLineEdit;

class CPropPage : public QWidget, public CWnd {
 public:
  // F1 anywhere in the page asks for the help topic of its template.
  CPropPage(int nTemplateId, QWidget* parent);

  QWidget* GetDlgItem(int nId) const;
  void EnableDlgItem(int nId, bool bEnable);

  CGifViewerView* m_pView = nullptr;
  CGifViewerDoc* m_pDoc = nullptr;

  // A typed number: an optional sign, then the leading digits (0 when there are none),
  // saturated to the range of int so that a long row of digits cannot overflow.
  static int ReadNumber(const QString& text);

 protected:
  // Registers the control under its id and watches its focus and keys; the page's layout
  // places it.
  template <class T>
  T* AddControl(int nId, T* control) {
    Register(nId, control);
    return control;
  }
  // An edit limited to digits (and, for signed fields, a leading minus).
  QLineEdit* AddEdit(int nId, bool bSigned);
  CUpDownCtrl* AddUpDown(int nId, int nBuddyId, int nLower, int nUpper);
  // The buddy edit with its up-down at its right edge, as auto-buddy and right alignment put
  // it, nWidthDu dialog units wide together.
  QWidget* SpinField(int nEditId, int nUpDownId, int nWidthDu);
  // A grid with the templates' margins and spacing: labels in column 0, fields in column 1.
  QGridLayout* MakeGrid(QWidget* owner) const;
  // Gives the room the page has beyond its labels and fields to an empty column 2.
  static void KeepFieldsNarrow(QGridLayout* grid);
  // The id of the page's control that has the focus, or 0.
  int FocusedChildId() const;

  // Set while the page fills its controls: focus moves that disabling a control causes are
  // not the user's and neither start nor commit an edit.
  bool m_bLoading = false;

  // Ties an edit to its member text and to the previous text that Escape and empty input go
  // back to; such an edit takes its previous text on focus and commits when it loses it.
  void BindEditText(int nId, QString* pText, QString* pPrev);
  QString* EditText(int nId) const;
  QString* PrevText(int nId) const;
  virtual void OnCommitEdit(int nId) = 0;
  // An arrow of the up-down nId was pressed while its buddy read nPos.
  virtual void OnSpin(int nId, int nPos, int nDelta) = 0;

  virtual void OnChildSetFocus(int nId);
  virtual void OnChildKillFocus(int nId);
  virtual void OnOK() = 0;
  virtual void OnCancel() = 0;

  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  // The page's fixed texts; what the page fills in itself it sets again in OnLanguageChange.
  CUiTexts m_texts{this};
  virtual void OnLanguageChange() {}

 private:
  void Register(int nId, QWidget* control);

  std::map<int, QWidget*> m_items;
  std::map<int, std::pair<QString*, QString*>> m_editTexts;
};
