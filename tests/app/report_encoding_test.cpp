// The run report is valid JSON whatever bytes the store or the log carry: bytes that are not UTF-8 become U+FFFD.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "tests/support/run_quorvane.h"

namespace {

namespace fs = std::filesystem;
using qvtest::Output;
using qvtest::runQuorvane;

TEST(ReportEncoding, TextsAndPathsThatAreNotUtf8StillGiveAValidReport) {
  const fs::path dir = qvtest::freshTempFolder("qv_report_encoding_");
  ASSERT_FALSE(dir.empty());
  // A stored text, a stored key and the data folder's own name carry bytes that are not UTF-8.
  // (popen's shell is sh, so the bytes come from printf's octal escapes.)
  const std::string data = "\"" + (dir / "data").string() + "$(printf '\\377\\376')\"";
  ASSERT_EQ(runQuorvane("prefs set Name text \"$(printf 'bad \\377 byte')\" --data-dir " + data).code, 0);
  ASSERT_EQ(runQuorvane("prefs set \"$(printf 'K\\303')\" int 7 --data-dir " + data).code, 0);
  // A tampered row makes the store warn with the file's path, so the folder's name reaches the log.
  ASSERT_EQ(runQuorvane("prefs set Tampered int 1 --data-dir " + data).code, 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "data\xff\xfe" / "progress.db").c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "UPDATE kv SET value = 'x' WHERE key = 'Tampered'", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  const fs::path report = dir / "r.json";
  const Output o = runQuorvane("play --headless --frames 2 --data-dir " + data + " --report " + report.string());
  ASSERT_EQ(o.code, 0) << o.text;
  ASSERT_GT(fs::file_size(report), 0u);
  std::ifstream in(report);
  const nlohmann::json r = nlohmann::json::parse(in);  // throws on invalid JSON or UTF-8
  EXPECT_EQ(r["prefs"]["Name"]["value"], "bad \xef\xbf\xbd byte");
  EXPECT_EQ(r["prefs"]["K\xef\xbf\xbd"]["value"], 7);
  bool pathLogged = false;
  for (const std::string& line : r["log"].get<std::vector<std::string>>())
    pathLogged |= line.find("data\xef\xbf\xbd\xef\xbf\xbd/progress.db") != std::string::npos;
  EXPECT_TRUE(pathLogged) << r["log"].dump();
  fs::remove_all(dir);
}

}  // namespace
