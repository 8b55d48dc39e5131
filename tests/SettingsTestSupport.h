#pragma once

// What the settings store's tests of every system share: fields to load into and to save, and
// the store's calls as the tests use them.

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/core/SettingsStore.h"

namespace settingstest {

// Fields that are neither the form defaults nor anything a row stores, so that a field a load
// did not touch is plain to see.
inline SettingsFields FieldsBefore() {
  SettingsFields fields;
  fields.Login = "login-before";
  fields.Java = "java-before";
  fields.RMin = "rmin-before";
  fields.RMax = "rmax-before";
  fields.Server = "server-before";
  fields.Session = "session-before";
  return fields;
}

// Changes to some of the fields, a value for each.
using FieldChanges = std::initializer_list<std::pair<std::string SettingsFields::*, std::string>>;

// FieldsBefore() with changes made.
inline SettingsFields With(FieldChanges changes) {
  SettingsFields fields = FieldsBefore();
  for (const auto& [field, value] : changes) fields.*field = value;
  return fields;
}

// Every text field empty but those changes gives.
inline SettingsFields AllEmptyBut(FieldChanges changes) {
  SettingsFields fields;
  fields.Login = fields.Java = fields.RMin = fields.RMax = fields.Server = fields.Session = "";
  for (const auto& [field, value] : changes) fields.*field = value;
  return fields;
}

// A user's fields, with java as the system's kind of Java folder.
inline SettingsFields SomeFields(const std::string& java) {
  SettingsFields fields;
  fields.Login = "Игрок_2";
  fields.Java = java;
  fields.RMin = "512";
  fields.RMax = "2048";
  fields.Server = "127.0.0.1:25565";
  fields.Session = "token:1234567890abcdef";
  return fields;
}

inline void ExpectFields(const SettingsFields& actual, const SettingsFields& expected) {
  EXPECT_EQ(actual.Login, expected.Login);
  EXPECT_EQ(actual.Java, expected.Java);
  EXPECT_EQ(actual.RMin, expected.RMin);
  EXPECT_EQ(actual.RMax, expected.RMax);
  EXPECT_EQ(actual.Server, expected.Server);
  EXPECT_EQ(actual.Session, expected.Session);
}

// Loads fields and gives the saved version.
inline std::string Load(SettingsFields& fields) {
  SavedSettings().Load(fields);
  return fields.Version;
}

// Saves fields with version as the version field's text.
inline void Save(SettingsFields fields, const std::string& version) {
  fields.Version = version;
  SaveSettings(fields);
}

// A value of the store that is not one of the seven, or the error reading it gives.
inline std::string Extra(const std::string& name) {
  try {
    return SavedSettings().Extra(name).value_or("(absent)");
  } catch (const std::runtime_error& error) {
    return error.what();
  }
}

}  // namespace settingstest
