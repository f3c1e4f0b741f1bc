#include <gtest/gtest.h>

#include "AppTesting.h"
#include "framework/settings/RegistrySection.h"

using namespace apptest;

TEST(Profile, StringsStayUnderTheKeyNamedAtStartUp) {
  const std::string name = App().GetAppName().utf8_str().data();
  App().SetAppName("renamed");
  App().WriteProfileString("Settings", "Probe", "kept");
  EXPECT_EQ(App().ReadProfileString("Settings", "Probe", "*"), "kept");
  App().SetAppName(wxString::FromUTF8(name));

  const RegistrySection named("Software", App().GetRegistryCompany(), name.c_str(), "Settings", nullptr);
  EXPECT_STREQ(named.ReadString("Probe", "*").Text(), "kept");
  const RegistrySection renamed("Software", App().GetRegistryCompany(), "renamed", "Settings", nullptr);
  EXPECT_STREQ(renamed.ReadString("Probe", "*").Text(), "*");
}
