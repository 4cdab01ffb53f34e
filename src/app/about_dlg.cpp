// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/about_dlg.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/icons.h"
#include "res/version.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  m_texts.Title(this, QT_TR_NOOP("关于 Ludra Torvane"));
  auto* icon = new QLabel(this);
  icon->setPixmap(ApplicationIcon().pixmap(32, 32));
  auto* name = new QLabel(
      QStringLiteral("Ludra Torvane %1").arg(QString::fromLatin1(ProgramVersion())), this);
  auto* notice =
      m_texts.Text(new QLabel(this), QT_TR_NOOP("GIF 动画编辑器。\n"
                                                "本程序按“原样”提供，不附带任何明示或暗示的担保。\n"
                                                "使用者自行承担使用本程序的风险。"));
  notice->setWordWrap(true);
  // The licence the program is distributed under, with where its full text is.
  auto* licence = new QLabel(this);
  licence->setObjectName(QStringLiteral("licence"));
  licence->setWordWrap(true);
  licence->setTextFormat(Qt::RichText);
  licence->setOpenExternalLinks(true);
  m_texts.Custom(
      licence,
      QT_TR_NOOP("本程序是自由软件，按 GNU 通用公共许可证第 3 版或（由您选择）任何更新的"
                 "版本（%1）发布。"),
      [licence](const QString& text) {
        licence->setText(text.arg(QString::fromLatin1(kLicenceId)) +
                         QStringLiteral("<br><a href=\"https://www.gnu.org/licenses/gpl-3.0.html\">"
                                        "https://www.gnu.org/licenses/gpl-3.0.html</a>"));
      });
  auto* ok = m_texts.Text(new QPushButton(this), QT_TR_NOOP("确定(&O)"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* text = new QVBoxLayout;
  text->addWidget(name);
  text->addWidget(notice);
  text->addWidget(licence);
  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addLayout(text, 1);
  top->addWidget(ok, 0, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  // The wrapped notices take the height their lines need at the width given, whatever the
  // language and scale; a free size let the window manager cut the last lines.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CAboutDlg::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) m_texts.Retranslate();
  QDialog::changeEvent(event);
}
