// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/timeline_dlgs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "anim/timeline.h"
#include "platform/framework/translate.h"

namespace {
// Builds two small dialogs, one asking for a single whole number and one asking for a new picture
// size. In the size dialog, a change to one box writes the others through the Follow methods,
// which share m_bFollowing so that their own writes don't set off another round. Scaling starts
// from the original sides given to the constructor, not from the boxes, so rounding doesn't build
// up over many edits.
QString Tr(const char* text) {
  return QCoreApplication::translate("CResizeDlg", text);
}

// The layout is created on dlg and so installs itself there; call this once per dialog, after the
// form's rows are known.
QVBoxLayout* WithButtons(QDialog* dlg, QFormLayout* form) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
  auto* layout = new QVBoxLayout(dlg);
  layout->addLayout(form);
  layout->addWidget(buttons);
  return layout;
}

// The lower bound keeps a side from vanishing: 3 pixels at 10 % round to 0 and become 1.
int Scaled(int side, double factor) {
  return std::clamp(static_cast<int>(std::lround(side * factor)), 1, kMaxTimelineSide);
}
}  // namespace

CTimelineValueDlg::CTimelineValueDlg(const QString& title, const QString& label,
                                     const QString& suffix, int nMin, int nMax, int nValue,
                                     QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title);
  m_pValue = new QSpinBox(this);
  // The range comes before the value because a spin box clamps what it is given, and its default
  // maximum is 99.
  m_pValue->setRange(nMin, nMax);
  m_pValue->setSuffix(suffix);
  m_pValue->setValue(nValue);
  auto* form = new QFormLayout;
  form->addRow(label, m_pValue);
  WithButtons(this, form);
}

int CTimelineValueDlg::Value() const {
  return m_pValue->value();
}

CResizeDlg::CResizeDlg(int nWidth, int nHeight, QWidget* parent)
    : QDialog(parent), m_nWidth(std::max(nWidth, 1)), m_nHeight(std::max(nHeight, 1)) {
  setWindowTitle(Tr(QT_TRANSLATE_NOOP("CResizeDlg", "缩放")));
  auto spin = [this](int lo, int hi, int value, const QString& suffix) {
    auto* box = new QSpinBox(this);
    box->setRange(lo, hi);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
  };
  const QString pixels = Tr(QT_TRANSLATE_NOOP("CResizeDlg", " 像素"));
  m_pWidth = spin(1, kMaxTimelineSide, m_nWidth, pixels);
  m_pHeight = spin(1, kMaxTimelineSide, m_nHeight, pixels);
  m_pPercent = spin(1, 10000, 100, QStringLiteral(" %"));
  m_pKeepAspect = new QCheckBox(Tr(QT_TRANSLATE_NOOP("CResizeDlg", "保持纵横比(&K)")), this);
  m_pKeepAspect->setChecked(true);
  auto* form = new QFormLayout;
  form->addRow(Tr(QT_TRANSLATE_NOOP("CResizeDlg", "百分比(&P):")), m_pPercent);
  form->addRow(Tr(QT_TRANSLATE_NOOP("CResizeDlg", "宽度(&W):")), m_pWidth);
  form->addRow(Tr(QT_TRANSLATE_NOOP("CResizeDlg", "高度(&H):")), m_pHeight);
  form->addRow(QString(), m_pKeepAspect);
  WithButtons(this, form);
  // Connected after the boxes have their starting values, so filling them doesn't run the Follow
  // methods.
  connect(m_pWidth, &QSpinBox::valueChanged, this, [this] { FollowWidth(); });
  connect(m_pHeight, &QSpinBox::valueChanged, this, [this] { FollowHeight(); });
  connect(m_pPercent, &QSpinBox::valueChanged, this, [this] { FollowPercent(); });
}

void CResizeDlg::FollowWidth() {
  if (m_bFollowing || !m_pKeepAspect->isChecked()) return;
  // setValue emits valueChanged at once. Without the flag, 300 x 7 set to width 100 would give
  // height 2, and FollowHeight would then rewrite the width as 86.
  m_bFollowing = true;
  const double factor = static_cast<double>(m_pWidth->value()) / m_nWidth;
  m_pHeight->setValue(Scaled(m_nHeight, factor));
  // Below half a percent the rounded figure is 0, so 1 is shown; the width typed stays as it is.
  m_pPercent->setValue(std::clamp(static_cast<int>(std::lround(factor * 100)), 1, 10000));
  m_bFollowing = false;
}

void CResizeDlg::FollowHeight() {
  if (m_bFollowing || !m_pKeepAspect->isChecked()) return;
  m_bFollowing = true;
  const double factor = static_cast<double>(m_pHeight->value()) / m_nHeight;
  m_pWidth->setValue(Scaled(m_nWidth, factor));
  m_pPercent->setValue(std::clamp(static_cast<int>(std::lround(factor * 100)), 1, 10000));
  m_bFollowing = false;
}

// Unlike the two side boxes, the percentage sets both sides even when the aspect box is unchecked.
void CResizeDlg::FollowPercent() {
  if (m_bFollowing) return;
  m_bFollowing = true;
  const double factor = m_pPercent->value() / 100.0;
  m_pWidth->setValue(Scaled(m_nWidth, factor));
  m_pHeight->setValue(Scaled(m_nHeight, factor));
  m_bFollowing = false;
}

int CResizeDlg::NewWidth() const {
  return m_pWidth->value();
}

int CResizeDlg::NewHeight() const {
  return m_pHeight->value();
}
