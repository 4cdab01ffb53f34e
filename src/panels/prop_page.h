// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the two property pages share: controls placed by their template's dialog units and
// found by control id, and the keyboard of a modeless page (Enter commits the focused field,
// Escape puts its previous value back, neither closes the page), plus the focus changes
// that start and commit an edit.

#include <QString>
#include <QWidget>
#include <map>

#include "platform/ui/dialog_units.h"
#include "platform/ui/ui_texts.h"
#include "platform/ui/wnd.h"

class CGifViewerDoc;
class CGifViewerView;
class CUpDownCtrl;
class QLineEdit;

class CPropPage : public QWidget, public CWnd {
 public:
  // F1 anywhere in the page asks for the help topic of its template.
  CPropPage(int nTemplateId, int nTemplateWidth, int nTemplateHeight, QWidget* parent);

  QWidget* GetDlgItem(int nId) const;
  void EnableDlgItem(int nId, bool bEnable);

  CGifViewerView* m_pView = nullptr;
  CGifViewerDoc* m_pDoc = nullptr;

  // A typed number: an optional sign, then the leading digits (0 when there are none),
  // saturated to the range of int so that a long row of digits cannot overflow.
  static int ReadNumber(const QString& text);

 protected:
  // Places the control at its template rectangle and watches its focus and keys.
  template <class T>
  T* AddControl(int nId, T* control, const DLURECT& rc) {
    Place(nId, control, rc);
    return control;
  }
  // An edit limited to digits (and, for signed fields, a leading minus).
  QLineEdit* AddEdit(int nId, const DLURECT& rc, bool bSigned);
  // An up-down at the right edge of its buddy edit, as auto-buddy and right alignment put it.
  CUpDownCtrl* AddUpDown(int nId, int nBuddyId, const DLURECT& rc, int nLower, int nUpper);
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
  void Place(int nId, QWidget* control, const DLURECT& rc);
  void Relayout();

  struct Item {
    QWidget* widget;
    DLURECT rc;
    int nBuddyId;
  };
  // Splits the buddy's template rectangle between the edit and the up-down's arrows.
  void PlaceUpDown(const Item& upDown);

  std::map<int, Item> m_items;
  std::map<int, std::pair<QString*, QString*>> m_editTexts;
  int m_nTemplateWidth;
  int m_nTemplateHeight;
};
