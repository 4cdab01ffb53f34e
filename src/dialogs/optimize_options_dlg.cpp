// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/optimize_options_dlg.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/profile.h"

namespace {
// Shows the options for an optimised save and turns the controls into an OptimizeChoices value and
// back. The constructor fills the controls from the choices it is given, wires them to
// UpdateEnabled and to clearing the size label, and runs the estimate callback when its button is
// clicked. Choices reads the controls again after the dialog closes. Remembered and Remember are
// static and exchange the same value with the profile; the dialog calls neither, so loading before
// and storing after is up to the caller.
QString Tr(const char* text) {
  return QCoreApplication::translate("COptimizeOptionsDlg", text);
}
constexpr const char* kSection = "Optimize";
}  // namespace

COptimizeOptionsDlg::COptimizeOptionsDlg(const OptimizeChoices& choices,
                                         std::function<QString(const OptimizeChoices&)> estimate,
                                         QWidget* parent)
    : QDialog(parent), m_estimate(std::move(estimate)) {
  setWindowTitle(Tr(QT_TRANSLATE_NOOP("COptimizeOptionsDlg", "优化选项")));
  m_pColours = new QSpinBox(this);
  m_pColours->setRange(kMinColors, kMaxColors);
  m_pColours->setValue(std::clamp(choices.colours, kMinColors, kMaxColors));
  m_pDither = new QComboBox(this);
  m_pDither->addItem(Tr(QT_TRANSLATE_NOOP("COptimizeOptionsDlg", "不抖动")));
  m_pDither->addItem(Tr(QT_TRANSLATE_NOOP("COptimizeOptionsDlg", "误差扩散")));
  m_pDither->addItem(Tr(QT_TRANSLATE_NOOP("COptimizeOptionsDlg", "有序抖动")));
  // The entries stand in the order of the EDither values, because the index is cast to and from
  // the enum here and in Choices. A value outside 0 to 2 would leave the box with no selection,
  // index -1.
  m_pDither->setCurrentIndex(static_cast<int>(choices.dither));
  m_pMode = new QComboBox(this);
  m_pMode->addItem(Tr(QT_TRANSLATE_NOOP("COptimizeOptionsDlg", "无损")));
  m_pMode->addItem(Tr(QT_TRANSLATE_NOOP("COptimizeOptionsDlg", "有损")));
  m_pMode->addItem(Tr(QT_TRANSLATE_NOOP("COptimizeOptionsDlg", "目标大小")));
  m_pMode->setCurrentIndex(static_cast<int>(choices.mode));
  m_pLossy = new QSpinBox(this);
  m_pLossy->setRange(1, kMaxLossy);
  m_pLossy->setValue(std::clamp(choices.lossy, 1, kMaxLossy));
  m_pTarget = new QSpinBox(this);
  m_pTarget->setRange(1, 4 * 1024 * 1024);
  m_pTarget->setSuffix(QStringLiteral(" KiB"));
  // Clamping happens in std::size_t before the cast, so a huge value cannot overflow int: 5000000
  // becomes 4194304, the same limit as the range above, 4 GiB counted in KiB.
  m_pTarget->setValue(static_cast<int>(std::clamp<std::size_t>(choices.targetKiB, 1, 4 << 20)));
  m_pEstimate = new QPushButton(Tr(QT_TRANSLATE_NOOP("COptimizeOptionsDlg", "估算大小(&E)")), this);
  m_pSize = new QLabel(this);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(m_pEstimate);
  sizeRow->addWidget(m_pSize, 1);

  auto* form = new QFormLayout;
  form->addRow(Tr(QT_TRANSLATE_NOOP("COptimizeOptionsDlg", "颜色数(&C):")), m_pColours);
  form->addRow(Tr(QT_TRANSLATE_NOOP("COptimizeOptionsDlg", "抖动(&D):")), m_pDither);
  form->addRow(Tr(QT_TRANSLATE_NOOP("COptimizeOptionsDlg", "压缩(&M):")), m_pMode);
  form->addRow(Tr(QT_TRANSLATE_NOOP("COptimizeOptionsDlg", "有损程度(&L):")), m_pLossy);
  form->addRow(Tr(QT_TRANSLATE_NOOP("COptimizeOptionsDlg", "目标大小(&T):")), m_pTarget);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(sizeRow);
  layout->addWidget(buttons);

  connect(m_pMode, &QComboBox::currentIndexChanged, this, [this] { UpdateEnabled(); });
  connect(m_pColours, &QSpinBox::valueChanged, this, [this] { UpdateEnabled(); });
  // A shown estimate belongs to the choices it was made for.
  for (QSpinBox* box : {m_pColours, m_pLossy, m_pTarget})
    connect(box, &QSpinBox::valueChanged, this, [this] { m_pSize->clear(); });
  // The mode box has two connections: this one drops the old estimate, the one above switches the
  // fields.
  for (QComboBox* box : {m_pDither, m_pMode})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { m_pSize->clear(); });
  // The label changes when the callback returns its text. With an empty callback a click does
  // nothing.
  connect(m_pEstimate, &QPushButton::clicked, this, [this] {
    if (m_estimate) m_pSize->setText(m_estimate(Choices()));
  });
  // The values were set before the signals were connected, so the first enabling has to be done by
  // hand.
  UpdateEnabled();
}

// Enables just the fields that matter for the chosen mode. Dithering is off at kMaxColors unless a
// target size is asked for; one colour fewer turns it on in the other modes too. A disabled field
// keeps its value, and Choices still returns it.
void COptimizeOptionsDlg::UpdateEnabled() {
  const int mode = m_pMode->currentIndex();
  m_pLossy->setEnabled(mode == static_cast<int>(OptimizeChoices::Mode::kLossy));
  m_pTarget->setEnabled(mode == static_cast<int>(OptimizeChoices::Mode::kTargetSize));
  m_pDither->setEnabled(m_pColours->value() < kMaxColors ||
                        mode == static_cast<int>(OptimizeChoices::Mode::kTargetSize));
}

OptimizeChoices COptimizeOptionsDlg::Choices() const {
  OptimizeChoices c;
  c.colours = m_pColours->value();
  c.dither = static_cast<EDither>(m_pDither->currentIndex());
  c.mode = static_cast<OptimizeChoices::Mode>(m_pMode->currentIndex());
  c.lossy = m_pLossy->value();
  c.targetKiB = static_cast<std::size_t>(m_pTarget->value());
  return c;
}

// Clamps what the profile holds, so an edited or outdated entry still gives valid choices: a
// stored Mode of 7 becomes 2, the last entry of the box. The enums must be in range before the
// constructor uses them as indexes.
OptimizeChoices COptimizeOptionsDlg::Remembered() {
  OptimizeChoices c;
  c.colours = std::clamp(GetProfileInt(kSection, "Colours", 256), kMinColors, kMaxColors);
  c.dither = static_cast<EDither>(std::clamp(GetProfileInt(kSection, "Dither", 0), 0, 2));
  c.mode = static_cast<OptimizeChoices::Mode>(std::clamp(GetProfileInt(kSection, "Mode", 0), 0, 2));
  c.lossy = std::clamp(GetProfileInt(kSection, "Lossy", 40), 1, kMaxLossy);
  c.targetKiB = static_cast<std::size_t>(
      std::clamp(GetProfileInt(kSection, "TargetKiB", 1024), 1, 4 * 1024 * 1024));
  return c;
}

// Writes the values as they come; the limits are applied on reading. A target size taken from
// Choices is at most 4194304 and fits the int.
void COptimizeOptionsDlg::Remember(const OptimizeChoices& c) {
  WriteProfileInt(kSection, "Colours", c.colours);
  WriteProfileInt(kSection, "Dither", static_cast<int>(c.dither));
  WriteProfileInt(kSection, "Mode", static_cast<int>(c.mode));
  WriteProfileInt(kSection, "Lossy", c.lossy);
  WriteProfileInt(kSection, "TargetKiB", static_cast<int>(c.targetKiB));
}
