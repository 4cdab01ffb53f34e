// SPDX-License-Identifier: GPL-3.0-or-later
// The save dialog's filters and the extension a name without one takes from the chosen filter.

#include <gtest/gtest.h>

#include "platform/ui/file_dialogs.h"

namespace {

TEST(FileDialogs, AFilterOfOneTypeGivesItsExtensionAndAMixedOneItsFirst) {
  const QStringList filters =
      ToNameFilters("GIF 文件 (*.gif)|*.gif|位图文件 (*.bmp)|*.bmp|所有被支持的文件|*.gif;*.bmp||");
  ASSERT_EQ(filters.size(), 3);
  EXPECT_EQ(filters[2], "所有被支持的文件 (*.gif *.bmp)");
  struct Case {
    QString filter;
    QString suffix;
  };
  const Case cases[] = {
      {filters[0], "gif"},    {filters[1], "bmp"},  {filters[2], "gif"},
      {"所有文件 (*.*)", ""}, {"所有文件 (*)", ""}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FilterSuffix(c.filter), c.suffix) << c.filter.toStdString();
}

}  // namespace
