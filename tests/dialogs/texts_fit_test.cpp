// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs in each interface language: every label and button is given at least the room
// its text asks for, so no translation is cut, and under English none shows Chinese.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <memory>

#include "app/about_dlg.h"
#include "dialogs/export_dlg.h"
#include "dialogs/insert_frames_dlg.h"
#include "dialogs/optimize_options_dlg.h"
#include "dialogs/options_dlg.h"
#include "dialogs/palette_dlg.h"
#include "dialogs/record_frame.h"
#include "dialogs/timeline_dlgs.h"
#include "dialogs/video_import_dlg.h"
#include "model/gif_frame.h"
#include "platform/ui/long_work_dlg.h"
#include "platform/ui/translations.h"
#include "res/string_ids.h"
#include "support/chinese_text.h"
#include "support/dib8_builder.h"

namespace {

// The visible texts under root that got less room than their size hint, one line each.
QStringList CutTexts(QWidget* root) {
  QStringList cut;
  // findChildren walks the whole tree below root but leaves root itself out, so a label or button
  // passed as root would not be measured.
  for (QWidget* w : root->findChildren<QWidget*>()) {
    // isVisibleTo asks whether the widget would show if root did. Parts a dialog hides on purpose
    // get no room from the layout and must not count as cut.
    if (!w->isVisibleTo(root)) continue;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      text = label->text();
      // A wrapped text needs the height of its lines at the width it got.
      if (label->wordWrap()) {
        if (label->height() < label->heightForWidth(label->width()))
          cut << QStringLiteral("QLabel \"%1\": %2 high < %3")
                     .arg(text)
                     .arg(label->height())
                     .arg(label->heightForWidth(label->width()));
        // The size hint of a wrapped label assumes a width of Qt's own choosing, so the general
        // comparison below could report a label that shows all its lines. The height for the real
        // width has already decided.
        continue;
      }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      auto* tool = qobject_cast<QToolButton*>(w);
      // An icon-only button may still carry a text, which its size hint leaves out.
      if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly) continue;  // text unseen
      text = button->text();
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
      text = box->title();
    }
    // Containers, edit fields and other kinds not handled above leave the text empty and are
    // skipped here, as are labels that hold only a picture.
    if (text.isEmpty()) continue;
    // The hint follows from the current text and font, the size is what the layout gave. Falling
    // short in one direction is enough to be reported: 80x24 against a hint of 92x24 counts as
    // cut.
    const QSize need = w->sizeHint(), got = w->size();
    if (got.width() < need.width() || got.height() < need.height())
      cut << QStringLiteral("%1 \"%2\": %3x%4 < %5x%6")
                 .arg(QString::fromLatin1(w->metaObject()->className()), text)
                 .arg(got.width())
                 .arg(got.height())
                 .arg(need.width())
                 .arg(need.height());
  }
  return cut;
}

// Every text under root that shows Chinese: title, labels, buttons, group boxes, list entries,
// tooltips and spin box affixes.
QStringList ChineseTexts(QWidget* root) {
  QStringList found;
  auto check = [&](const QString& text) {
    if (testsupport::HasChinese(text)) found << text;
  };
  check(root->windowTitle());
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  // findChildren returns descendants only, so root is added by hand to have its own tooltip
  // checked as well.
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    check(w->toolTip());
    if (auto* label = qobject_cast<QLabel*>(w)) check(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) check(button->text());
    if (auto* box = qobject_cast<QGroupBox*>(w)) check(box->title());
    // Every entry is read, not just the current one, since the others stay unseen until the list
    // is opened.
    if (auto* combo = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < combo->count(); ++i) check(combo->itemText(i));
    // text() of a spin box includes its prefix and suffix, which is where a translated unit would
    // stand.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) check(spin->text());
  }
  return found;
}

// The picture the palette dialogs work on: 24x16 pixels with a full palette of 256 greys. Pixel
// (x, y) has index x + y, so the indices run from 0 to 23 + 15 = 38 and the rest of the palette is
// unused.
struct Frame {
  Frame() {
    f.SetImage(testsupport::Make8BitDibColors(
        24, 16, 256,
        [](int i) {
          return RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
        },
        [](int x, int y) { return static_cast<BYTE>(x + y); }));
  }
  CGifFrame f;
};

// One dialog to measure. The name only labels failures; make builds a new dialog on each call, so
// it takes its texts from the language set at that moment. The Frame must outlive the widget,
// because some entries hand its address to the dialog.
struct DialogCase {
  const char* name;
  std::function<std::unique_ptr<QWidget>(Frame&)> make;
};

// A new dialog is covered by both the fit and the Chinese check once it has an entry here. Entries
// may ignore the Frame if their dialog needs no picture.
const DialogCase kDialogs[] = {
    {"palette",
     [](Frame& frame) {
       auto dlg = std::make_unique<CPaletteDlg>(&frame.f, IDS_EDIT_PALETTE, FALSE);
       // The concrete type is kept until OnInitDialog has run, because QWidget has no such method;
       // only then is the pointer turned into the common base.
       dlg->OnInitDialog();
       return std::unique_ptr<QWidget>(std::move(dlg));
     }},
    {"transparent colour",
     [](Frame& frame) {
       auto dlg = std::make_unique<CPaletteDlg>(&frame.f, IDS_SELECT_TRANSPARENT, TRUE);
       dlg->OnInitDialog();
       return std::unique_ptr<QWidget>(std::move(dlg));
     }},
    {"insert frames",
     [](Frame&) {
       auto dlg = std::make_unique<CInsertFramesDlg>();
       dlg->OnInitDialog();
       return std::unique_ptr<QWidget>(std::move(dlg));
     }},
    {"options", [](Frame&) { return std::unique_ptr<QWidget>(new COptionsDlg(16, 60)); }},
    {"video import",
     [](Frame&) {
       return std::unique_ptr<QWidget>(new CVideoImportDlg(QStringLiteral("clip.mp4"), {}));
     }},
    {"about", [](Frame&) { return std::unique_ptr<QWidget>(new CAboutDlg); }},
    {"export",
     [](Frame&) { return std::unique_ptr<QWidget>(new CExportDlg(QStringLiteral("clip"), {})); }},
    {"recording frame",
     [](Frame&) {
       return std::unique_ptr<QWidget>(new CRecordFrame([](std::vector<std::uint8_t>) {}));
     }},
    {"resize", [](Frame&) { return std::unique_ptr<QWidget>(new CResizeDlg(640, 480)); }},
    {"optimize options",
     [](Frame&) {
       return std::unique_ptr<QWidget>(new COptimizeOptionsDlg(
           OptimizeChoices{}, [](const OptimizeChoices&) { return QStringLiteral("12 KiB"); }));
     }},
    {"long work",
     [](Frame&) {
       return std::unique_ptr<QWidget>(
           new CLongWorkDlg(nullptr, QStringLiteral("Processing 12 frames...")));
     }},
};

TEST(DialogTexts, EveryLabelAndButtonFitsInEachLanguage) {
  for (const char* language : {"en", "zh"}) {
    // The language has to be set before make runs, so that each dialog is built and laid out with
    // the texts being measured.
    ASSERT_TRUE(SetInterfaceLanguage(QLatin1String(language)));
    for (const DialogCase& c : kDialogs) {
      // Declared before dlg, so it is destroyed after it, and the dialog never outlives the
      // picture it points to.
      Frame frame;
      std::unique_ptr<QWidget> dlg = c.make(frame);
      dlg->show();
      // Layout requests are posted events. Without this round the sizes could be read before the
      // layout has given the widgets their room.
      QApplication::processEvents();
      // The list is joined and compared with an empty string, so a failure prints each cut text
      // with its sizes instead of just a count.
      EXPECT_EQ(CutTexts(dlg.get()).join('\n').toStdString(), "") << language << " " << c.name;
      if (QLatin1String(language) == QLatin1String("en")) {
        EXPECT_EQ(ChineseTexts(dlg.get()).join('\n').toStdString(), "") << c.name;
      }
      dlg->hide();
    }
  }
  // The language is shared by the whole process, so it is put back to Chinese for the tests that
  // run after this one.
  ASSERT_TRUE(SetInterfaceLanguage(QStringLiteral("zh")));
}

// A dialog already open when the language changes grows for the longer texts.
TEST(DialogTexts, AnOpenPaletteDialogGrowsForTheNewLanguage) {
  Frame frame;
  CPaletteDlg dlg(&frame.f, IDS_EDIT_PALETTE, FALSE);
  dlg.OnInitDialog();
  dlg.show();
  QApplication::processEvents();
  ASSERT_TRUE(SetInterfaceLanguage(QStringLiteral("en")));
  QApplication::processEvents();  // the change reaches the dialog, which asks for a new layout
  // A layout request posted while the first round was handling the language change may still be
  // waiting, so a second round carries it out before anything is measured.
  QApplication::processEvents();
  // Shows that the switch really arrived. If the old Chinese text were still there, the fit check
  // below could pass without testing anything.
  EXPECT_EQ(dlg.m_pChange->text(), QStringLiteral("&Change Color..."));
  EXPECT_EQ(CutTexts(&dlg).join('\n').toStdString(), "");
  // The surfaces still lie where the layout keeps their places.
  EXPECT_EQ(dlg.m_wndCanvas.geometry(), dlg.m_pCanvasHolder->geometry());
  EXPECT_EQ(dlg.m_pGrid->geometry(), dlg.m_pGridHolder->geometry());
  ASSERT_TRUE(SetInterfaceLanguage(QStringLiteral("zh")));
}

// The recording frame's bar follows a switch made while it is open.
TEST(DialogTexts, AnOpenRecordingFrameWidensItsBarForTheNewLanguage) {
  CRecordFrame frame([](std::vector<std::uint8_t>) {});
  frame.show();
  QApplication::processEvents();
  // Taken before the switch, to show below that a wider bar neither moves the recorded area
  // sideways nor changes its width.
  const CaptureRect hole = frame.Hole();
  ASSERT_TRUE(SetInterfaceLanguage(QStringLiteral("en")));
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(frame.m_pStart->text(), QStringLiteral("Start"));
  EXPECT_EQ(CutTexts(&frame).join('\n').toStdString(), "");
  EXPECT_EQ(frame.Hole().x, hole.x);
  EXPECT_EQ(frame.Hole().width, hole.width);
  ASSERT_TRUE(SetInterfaceLanguage(QStringLiteral("zh")));
}

}  // namespace
