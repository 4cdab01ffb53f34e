// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/export_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/framework/ui_services.h"
#include "platform/ui/file_dialogs.h"

namespace {
// In the order of the format list.
constexpr ExportFormat kFormats[] = {ExportFormat::kPng, ExportFormat::kApng, ExportFormat::kWebp,
                                     ExportFormat::kMp4};
// Fills the quality box when the options ask for lossless, so that clearing the lossless box
// starts from a real value.
constexpr int kDefaultLossyQuality = 80;

// The location without the extension any of the formats gives it.
QString WithoutExportExtension(const QString& path) {
  for (ExportFormat f : kFormats) {
    const QString ext = CExportDlg::Extension(f);
    // PNG has no extension and must be skipped, or a path ending in a dot would match. The extra 1
    // removes the dot: walk.webp has 9 characters, and 9 - 4 - 1 leaves walk. At most one
    // extension is taken off, and an unrelated one such as .gif stays.
    if (!ext.isEmpty() && path.endsWith('.' + ext, Qt::CaseInsensitive))
      return path.left(path.size() - ext.size() - 1);
  }
  return path;
}

QString WithExtension(const QString& base, ExportFormat format) {
  const QString ext = CExportDlg::Extension(format);
  return ext.isEmpty() ? base : base + '.' + ext;
}
}  // namespace

QString CExportDlg::Extension(ExportFormat format) {
  switch (format) {
    case ExportFormat::kPng:
      return {};
    case ExportFormat::kApng:
      return QStringLiteral("apng");
    case ExportFormat::kWebp:
      return QStringLiteral("webp");
    case ExportFormat::kMp4:
      return QStringLiteral("mp4");
  }
  return {};
}

// Creates the widgets, fills them from options, and connects the signals last. The closing call to
// FormatChanged then sets the enabled states and the note through the same code that later changes
// use.
CExportDlg::CExportDlg(const QString& base, const ExportOptions& options, QWidget* pParent)
    : QDialog(pParent) {
  setWindowTitle(tr("导出"));
  m_pFormat = new QComboBox(this);
  // The items must be added in the order of kFormats, because the list index is used as an index
  // into that array, here and in CurrentFormat.
  m_pFormat->addItem(tr("PNG 帧(文件夹中每个画面一个文件)"));
  m_pFormat->addItem(tr("APNG 动画"));
  m_pFormat->addItem(tr("WebP 动画"));
  m_pFormat->addItem(tr("MP4 视频(H.264)"));
  for (int i = 0; i < static_cast<int>(std::size(kFormats)); ++i)
    if (kFormats[i] == options.format) m_pFormat->setCurrentIndex(i);

  m_pLossless = new QCheckBox(tr("无损(&L)"), this);
  // A negative quality stands for lossless; the box itself covers 0 to 100.
  m_pLossless->setChecked(options.quality < 0);
  m_pQuality = new QSpinBox(this);
  m_pQuality->setRange(0, 100);
  m_pQuality->setValue(options.quality < 0 ? kDefaultLossyQuality : options.quality);
  auto* quality = new QHBoxLayout;
  quality->addWidget(m_pLossless);
  quality->addWidget(m_pQuality, 1);

  // The base is stripped first, so one that already ends in an export extension does not end up
  // with two.
  m_pPath = new QLineEdit(WithExtension(WithoutExportExtension(base), options.format), this);
  m_pPath->setMinimumWidth(m_pPath->fontMetrics().averageCharWidth() * 48);
  m_pBrowse = new QPushButton(tr("浏览(&B)..."), this);
  auto* where = new QHBoxLayout;
  where->addWidget(m_pPath, 1);
  where->addWidget(m_pBrowse);

  m_pNote = new QLabel(this);
  m_pNote->setWordWrap(true);

  auto* form = new QFormLayout;
  form->addRow(tr("格式(&F):"), m_pFormat);
  // A label before a row of several widgets needs its buddy named for its mnemonic to work.
  auto* qualityLabel = new QLabel(tr("质量(&Q):"), this);
  qualityLabel->setBuddy(m_pQuality);
  form->addRow(qualityLabel, quality);
  auto* whereLabel = new QLabel(tr("位置(&T):"), this);
  whereLabel->setBuddy(m_pPath);
  form->addRow(whereLabel, where);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("导出(&E)"));
  connect(buttons, &QDialogButtonBox::accepted, this, &CExportDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(m_pNote);
  layout->addWidget(buttons);

  // Connected only now, so that filling the widgets above does not call FormatChanged while some
  // of them do not exist yet.
  connect(m_pFormat, &QComboBox::currentIndexChanged, this, [this] { FormatChanged(); });
  connect(m_pLossless, &QCheckBox::toggled, this, [this] { FormatChanged(); });
  connect(m_pBrowse, &QPushButton::clicked, this, [this] { Browse(); });
  FormatChanged();
}

ExportFormat CExportDlg::CurrentFormat() const {
  // The index is -1 when nothing is selected; the range test then falls back to APNG instead of
  // reading outside the array.
  const int i = m_pFormat->currentIndex();
  return i >= 0 && i < static_cast<int>(std::size(kFormats)) ? kFormats[i] : ExportFormat::kApng;
}

ExportOptions CExportDlg::Options() const {
  ExportOptions o;
  o.format = CurrentFormat();
  // For lossless WebP and the other formats the quality keeps its ExportOptions default, whatever
  // number the disabled box shows.
  if (o.format == ExportFormat::kWebp && !m_pLossless->isChecked()) o.quality = m_pQuality->value();
  return o;
}

QString CExportDlg::Path() const {
  // Trimming makes a location of blanks count as empty in accept.
  return m_pPath->text().trimmed();
}

// Brings whatever depends on the format into line with the current choice. It also runs when the
// lossless box is toggled, because the quality box and the WebP note depend on that as well.
void CExportDlg::FormatChanged() {
  const ExportFormat format = CurrentFormat();
  const bool webp = format == ExportFormat::kWebp;
  m_pLossless->setEnabled(webp);
  m_pQuality->setEnabled(webp && !m_pLossless->isChecked());
  const QString path = Path();
  // Swaps the extension and keeps the rest: walk.webp becomes walk.mp4 for MP4 and plain walk for
  // PNG. An empty location is left alone, as it would otherwise turn into a bare extension.
  if (!path.isEmpty()) m_pPath->setText(WithExtension(WithoutExportExtension(path), format));
  switch (format) {
    case ExportFormat::kPng:
      m_pNote->setText(tr("每个画面写成 frame0001.png、frame0002.png……，透明处保留透明。"));
      break;
    case ExportFormat::kApng:
      m_pNote->setText(tr("画面、延迟和循环次数与动画完全相同。"));
      break;
    case ExportFormat::kWebp:
      m_pNote->setText(m_pLossless->isChecked() ? tr("画面、延迟和循环次数与动画完全相同。")
                                                : tr("有损压缩：质量越高，文件越大。"));
      break;
    case ExportFormat::kMp4:
      m_pNote->setText(tr("适合分享的视频：透明处变为黑色，奇数的宽高补足为偶数，不循环。"));
      break;
  }
}

void CExportDlg::Browse() {
  const ExportFormat format = CurrentFormat();
  QString chosen;
  if (format == ExportFormat::kPng) {
    const QFileInfo info(Path());
    // Starts in the folder itself if it exists, otherwise in the one that would contain it.
    chosen = PromptFolder(tr("选择导出帧的文件夹"),
                          info.isDir() ? info.absoluteFilePath() : info.absolutePath());
  } else {
    const QString ext = Extension(format);
    // The filter is a description, a bar, the pattern and a closing double bar, for example "...
    // (*.webp)|*.webp||".
    const QString filter = m_pFormat->currentText() + QStringLiteral(" (*.") + ext +
                           QStringLiteral(")|*.") + ext + QStringLiteral("||");
    chosen = PromptSaveFileName(tr("导出"), WithoutExportExtension(Path()), filter);
    // Remembered so that accept does not ask a second time about the same file. An empty result
    // clears an earlier confirmation.
    m_confirmed = chosen;
  }
  if (!chosen.isEmpty()) m_pPath->setText(chosen);
}

// Each refusal returns without reaching QDialog::accept, so the dialog stays open and the location
// can be corrected.
void CExportDlg::accept() {
  const QString path = Path();
  if (path.isEmpty()) {
    AfxMessageBox(tr("请输入导出的位置。").toStdString(), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const QFileInfo info(path);
  if (CurrentFormat() == ExportFormat::kPng) {
    if (info.exists() && !info.isDir()) {
      AfxMessageBox(tr("“%1”不是文件夹。").arg(path).toStdString(), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    // Only the first frame is looked for, as the sign of an earlier export; other files in the
    // folder raise no question.
    if (QFileInfo::exists(path + QStringLiteral("/frame0001.png")) &&
        AfxMessageBox(tr("文件夹“%1”中已有导出的帧。\n要替换它们吗？").arg(path).toStdString(),
                      MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
      return;
  } else {
    if (info.isDir()) {
      AfxMessageBox(tr("“%1”是一个文件夹。").arg(path).toStdString(), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    // The comparison is by text, so editing the location after the file dialog, or changing its
    // extension through the format, brings the question back.
    if (info.exists() && path != m_confirmed &&
        AfxMessageBox(tr("“%1”已存在。\n要替换它吗？").arg(path).toStdString(),
                      MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
      return;
  }
  QDialog::accept();
}
