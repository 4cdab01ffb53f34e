// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A started application over an empty profile, with scripted answers to its questions, and
// small GIF and BMP files to open.

#include <gtest/gtest.h>

#include <QSettings>
#include <QTest>
#include <memory>
#include <string>

#include "app/gif_viewer_app.h"
#include "app/main_frame.h"
#include "gif/gif_fixture.h"
#include "image/dib_fixtures.h"
#include "platform/ui/command_manager.h"
#include "platform/ui/profile.h"
#include "support/scripted_ui_services.h"
#include "support/test_support.h"

namespace apptest {

// Runs a real application object over cleared user settings and builds the small image files that
// tests open. The fixture wipes the settings, creates the scripted answers, then starts the
// application; a test writes files to a temporary folder, queues answers and issues commands by id
// through the main window. Saving under a new name goes through a callback that returns a path the
// test sets and records the name it was offered.
inline void ClearProfile() {
  QSettings(QSettings::NativeFormat, QSettings::UserScope, kProfileOrganization,
            kProfileApplication)
      .clear();
}

inline bool ProfileHas(const QString& key) {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, kProfileOrganization,
                   kProfileApplication)
      .contains(key);
}

// A GIF of `frames` frames, each width x height.
inline testsupport::Bytes SmallGif(int width, int height, int frames = 1) {
  auto b = giffixture::Header(width, height, 1);
  for (int i = 0; i < frames; ++i) {
    giffixture::Gce(b, 0, 10, 0, false);
    giffixture::Image im;
    im.width = width;
    im.height = height;
    // Indexes stay 0 to 3 and shift by one per frame: at width 4 a row is 0 1 2 3, then 1 2 3 0,
    // and frame 4 repeats frame 0.
    im.pixels = giffixture::Pixels(width, height, [i](int x, int) { return (x + i) % 4; });
    giffixture::AddImage(b, im);
  }
  b.u8(0x3B);
  return b.take();
}

// Opening this 24-bit picture raises the colour reduction question, so queue an answer first.
inline testsupport::Bytes SmallBmp() {
  dibfixtures::DibSpec spec;
  spec.width = 2;
  spec.height = 2;
  spec.bitCount = 24;
  spec.pixels = dibfixtures::Rows24(2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
  return dibfixtures::BmpFile(spec);
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearProfile();
    m_services = std::make_unique<testsupport::ScriptedUiServices>();
    m_app = std::make_unique<CGifViewerApp>();
    ASSERT_TRUE(m_app->InitInstance());
    // The property bar follows once the main window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_app->GetMainFrame()));
    // The path is read when the prompt runs, so a test can set it after SetUp; an empty one
    // cancels.
    m_app->GetDocTemplate()->SetSavePathPrompt([this](const QString& proposed, const QString&) {
      m_proposed = proposed;
      return m_savePath;
    });
  }
  void TearDown() override {
    // The application goes before the services that answer it, and the profile is cleared last so
    // that nothing stored meanwhile reaches the next test.
    m_app.reset();
    m_services.reset();
    ClearProfile();
  }

  CMainFrame* Frame() const { return m_app->GetMainFrame(); }
  bool Run(UINT id) { return Frame()->GetCommands()->Execute(id); }
  CCmdUI State(UINT id) { return Frame()->GetCommands()->QueryState(id); }
  std::size_t Windows() const { return Frame()->GetChildFrames().size(); }
  QString Write(const std::string& name, const testsupport::Bytes& bytes) {
    const std::string path = m_dir.file(name);
    // ASSERT_TRUE needs a void function, so a failed write is recorded and the path still
    // returned.
    EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
    return QString::fromStdString(path);
  }

  testsupport::TempDir m_dir;
  std::unique_ptr<testsupport::ScriptedUiServices> m_services;
  std::unique_ptr<CGifViewerApp> m_app;
  QString m_savePath;  // what the save-as prompt answers
  // Stays empty until the prompt runs, which shows whether a save got that far.
  QString m_proposed;  // what it was offered
};

}  // namespace apptest
