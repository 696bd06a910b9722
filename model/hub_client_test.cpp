// Downloads from a stand-in hub on 127.0.0.1 into a cache folder of the
// test's own: whole and checked, resumed after a cut or a stopped process,
// refused on a wrong hash, found in a cache the hub's own tools made.
#include "model/hub_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "model/file_hash.h"
#include "model/masked_language_model.h"
#include "model/model_error.h"
#include "model/testing/local_hub.h"

namespace model {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const fs::path kTinyBert = fs::path(BRAKVEL_SOURCE_DIR) / "model/testdata/tiny-bert";
const std::string kName = "brakvel-test/tiny-bert";
// Has the 40 lower-case hex digits that Describe and Download demand of a commit.
const std::string kCommit = "0123456789abcdef0123456789abcdef01234567";

// Opens through symbolic links, so a path in a snapshot gives the bytes of its blob.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Makes missing parent folders first, which lets tests lay out a cache by hand. The temporary
// stream is closed at the end of the statement, so the bytes are on disk when this returns.
void WriteAll(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The tiny BERT's files as the hub serves them: the weights through
// large-file storage (SHA-256 etag), the rest as git blobs.
LocalHub::Model TinyBertOnTheHub() {
  LocalHub::Model model;
  model.commit = kCommit;
  model.licence = "apache-2.0";
  for (const char* name :
       {"config.json", "model.safetensors", "vocab.txt", "tokenizer_config.json"}) {
    const fs::path path = kTinyBert / name;
    const bool lfs = std::string(name) == "model.safetensors";
    // Each hash is computed from the file itself, so Download's check passes unless a test alters
    // the content afterwards.
    model.files[name] = {ReadAll(path), lfs ? Sha256OfFile(path) : GitBlobHashOfFile(path), lfs};
  }
  // An extra file that Describe has to leave out of its listing.
  model.files["README.md"] = {"# tiny\n", "0000000000000000000000000000000000000000", false};
  return model;
}

// Gives each test its own hub, serving the tiny BERT under kName, and its own cache folder named
// after the test, so no test sees another's blobs or requests.
class HubClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cache_ =
        fs::path(::testing::TempDir()) /
        ("hub-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an earlier run that died before TearDown may have left, which would otherwise
    // pass for downloaded blobs.
    fs::remove_all(cache_);
    settings_.cache = cache_;
    settings_.endpoint = hub_.endpoint();
    settings_.progress = false;
    hub_.AddModel(kName, TinyBertOnTheHub());
  }
  void TearDown() override { fs::remove_all(cache_); }

  // Keeps only the GET requests under /cdn/, in order of arrival, so the card request and the HEAD
  // probes do not count. Tests read from them which byte ranges were asked for.
  std::vector<std::string> BlobRequests() {
    std::vector<std::string> gets;
    for (const std::string& r : hub_.Requests()) {
      if (r.starts_with("GET /cdn/")) gets.push_back(r);
    }
    return gets;
  }

  LocalHub hub_;
  fs::path cache_;
  HubSettings settings_;
};

// Follows the whole path: Describe, Download, the layout on disk, FindModelFolder, and loading the
// result as a model.
TEST_F(HubClientTest, DescribesAndDownloadsIntoTheHubsLayout) {
  const HubClient client(settings_);
  const ModelListing listing = client.Describe(kName);
  EXPECT_EQ(listing.licence, "apache-2.0");
  EXPECT_EQ(listing.commit, kCommit);
  ASSERT_EQ(listing.files.size(), 4U);  // no README: only what the model needs
  EXPECT_EQ(listing.TotalSize(), fs::file_size(kTinyBert / "config.json") +
                                     fs::file_size(kTinyBert / "model.safetensors") +
                                     fs::file_size(kTinyBert / "vocab.txt") +
                                     fs::file_size(kTinyBert / "tokenizer_config.json"));

  uint64_t last_done = 0;
  std::vector<std::string> reported;
  const fs::path snapshot =
      client.Download(listing, [&](const std::string& file, uint64_t done, uint64_t total) {
        // Progress comes many times per file but file by file, so noting a name only when it
        // changes gives one entry for each of the four files.
        if (reported.empty() || reported.back() != file) reported.push_back(file);
        last_done = done;
        EXPECT_LE(done, total);
        return true;
      });
  EXPECT_EQ(reported.size(), 4U);
  EXPECT_GT(last_done, 0U);
  const fs::path repo = cache_ / "models--brakvel-test--tiny-bert";
  EXPECT_EQ(snapshot, repo / "snapshots" / kCommit);
  EXPECT_EQ(ReadAll(repo / "refs" / "main"), kCommit);
  for (const RemoteFile& file : listing.files) {
    // Compares the text of the link, not where it leads: it must be relative, as the hub's own
    // tools write it.
    EXPECT_EQ(fs::read_symlink(snapshot / file.name), fs::path("../../blobs") / file.etag);
    EXPECT_EQ(ReadAll(snapshot / file.name), ReadAll(kTinyBert / file.name)) << file.name;
  }
  EXPECT_EQ(FindModelFolder(settings_, kName), snapshot);
  // What arrived is a model we run.
  EXPECT_NO_THROW(MaskedLanguageModel(snapshot.string()));

  // A second download fetches nothing.
  const size_t requests = BlobRequests().size();
  // An empty progress function is allowed. The blobs have their listed sizes by now, so FetchBlob
  // is not called.
  client.Download(listing, {});
  EXPECT_EQ(BlobRequests().size(), requests);
}

// The first attempt leaves 10000 bytes in the partial file. That is progress, so the same Download
// call tries again and asks for the range from byte 10000, without the caller seeing an error.
TEST_F(HubClientTest, ResumesACutDownloadWithARange) {
  const HubClient client(settings_);
  const ModelListing listing = client.Describe(kName);
  hub_.CutNextBodyAfter(10000);
  const fs::path snapshot = client.Download(listing, {});
  EXPECT_EQ(ReadAll(snapshot / "model.safetensors"), ReadAll(kTinyBert / "model.safetensors"));
  EXPECT_THAT(BlobRequests(), ::testing::ElementsAre(::testing::Not(HasSubstr("bytes=")),
                                                     HasSubstr("bytes=10000-")));
}

// Starts from 777 bytes left on disk, cancels a first download, then lets a second one finish,
// checking at each stage what is kept.
TEST_F(HubClientTest, FinishesWhatAStoppedProcessLeft) {
  const HubClient client(settings_);
  const ModelListing listing = client.Describe(kName);
  const auto weights =
      std::find_if(listing.files.begin(), listing.files.end(),
                   [](const RemoteFile& f) { return f.name == "model.safetensors"; });
  const fs::path blobs = cache_ / "models--brakvel-test--tiny-bert" / "blobs";
  // Only the partial blob exists, with no snapshot or ref, which FindModelFolder must report as
  // partly downloaded and not as absent.
  WriteAll(blobs / (weights->etag + ".incomplete"),
           ReadAll(kTinyBert / "model.safetensors").substr(0, 777));
  try {
    FindModelFolder(settings_, kName);
    // FAIL returns from the test function, so the lines after the try block run only when the
    // exception came.
    FAIL();
  } catch (const ModelError& e) {
    EXPECT_THAT(e.what(), HasSubstr("only partly downloaded"));
  }
  // Cancelling keeps what arrived, and says so.
  hub_.CutNextBodyAfter(0);
  try {
    // Lets the other files through and cancels the weights once 5000 bytes are reached. The count
    // includes the 777 kept bytes, as progress is given for the file and not for the request.
    client.Download(listing, [](const std::string& file, uint64_t done, uint64_t) {
      return file != "model.safetensors" || done < 5000;
    });
    FAIL();
  } catch (const ModelError& e) {
    EXPECT_THAT(e.what(), HasSubstr("cancelled"));
  }
  // The cancelled request must have added to the kept bytes, not replaced or dropped them.
  EXPECT_GT(fs::file_size(blobs / (weights->etag + ".incomplete")), 777U);
  const fs::path snapshot = client.Download(listing, {});
  EXPECT_EQ(ReadAll(snapshot / "model.safetensors"), ReadAll(kTinyBert / "model.safetensors"));
  const auto gets = BlobRequests();
  ASSERT_FALSE(gets.empty());
  // The first request for the weights already had to start after the kept bytes.
  EXPECT_THAT(gets.front(), HasSubstr("bytes=777-"));
  EXPECT_FALSE(fs::exists(blobs / (weights->etag + ".incomplete")));
}

TEST_F(HubClientTest, RefusesBytesThatDoNotHaveTheReportedHash) {
  LocalHub::Model model = TinyBertOnTheHub();
  // Flips one bit after the hash was taken. The size stays right, so only the hash check can catch
  // it.
  model.files["model.safetensors"].content[100] ^= 1;
  hub_.AddModel(kName, model);
  const HubClient client(settings_);
  const ModelListing listing = client.Describe(kName);
  try {
    client.Download(listing, {});
    FAIL();
  } catch (const ModelError& e) {
    EXPECT_THAT(e.what(), HasSubstr("model.safetensors does not have the hash the hub reports"));
  }
  const fs::path blobs = cache_ / "models--brakvel-test--tiny-bert" / "blobs";
  // Neither a finished blob under the reported hash nor a partial one may remain, or a later run
  // would build on bad bytes. Blobs of files fetched before the weights may stay.
  for (const auto& entry : fs::directory_iterator(blobs)) {
    EXPECT_NE(entry.path().filename(), model.files["model.safetensors"].etag);
    EXPECT_NE(entry.path().extension(), ".incomplete");
  }
  // Download threw before it linked the weights or wrote refs/main, so there is no snapshot to
  // find.
  EXPECT_THROW(FindModelFolder(settings_, kName), ModelError);
}

TEST_F(HubClientTest, UsesWhatTheHubsOwnToolsLeftInTheCache) {
  // The layout huggingface-cli writes, made by hand; the hub is unreachable.
  const fs::path repo = cache_ / "models--brakvel-test--tiny-bert";
  // No tokenizer_config.json here: FindModelFolder asks only for the config, the weights and one
  // tokenizer file.
  for (const char* name : {"config.json", "model.safetensors", "vocab.txt"}) {
    const std::string etag = Sha256OfFile(kTinyBert / name);
    WriteAll(repo / "blobs" / etag, ReadAll(kTinyBert / name));
    fs::create_directories(repo / "snapshots" / kCommit);
    fs::create_symlink(fs::path("../../blobs") / etag, repo / "snapshots" / kCommit / name);
  }
  // This ref ends in a newline, while Download writes none; the lookup has to take both.
  WriteAll(repo / "refs" / "main", kCommit + "\n");
  settings_.endpoint = "http://127.0.0.1:1";
  EXPECT_EQ(FindModelFolder(settings_, kName), repo / "snapshots" / kCommit);
  // A link whose blob is gone is not a model.
  fs::remove(repo / "blobs" / Sha256OfFile(kTinyBert / "config.json"));
  // The link itself is still there, so the lookup must follow it to the blob and not just see that
  // the name exists.
  EXPECT_THROW(FindModelFolder(settings_, kName), ModelError);
}

// Each case stops Describe at a different step: connecting, the offline check, the 404 for an
// unknown model, and the check of the name.
TEST_F(HubClientTest, SaysWhyItCannotDownload) {
  struct Case {
    std::string endpoint;
    bool offline;
    std::string name;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.1:1", false, kName, "cannot reach http://127.0.0.1:1"},
      {hub_.endpoint(), true, kName, "HF_HUB_OFFLINE"},
      {hub_.endpoint(), false, "brakvel-test/none", "no such model"},
      {hub_.endpoint(), false, "../../etc", "not a model's name"},
  };
  for (const Case& c : cases) {
    settings_.endpoint = c.endpoint;
    settings_.offline = c.offline;
    try {
      // The client keeps its own copy of the settings, so each case needs a new one.
      HubClient(settings_).Describe(c.name);
      // Unlike FAIL this does not return, so the remaining cases still run.
      ADD_FAILURE() << c.message;
    } catch (const ModelError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
  try {
    // Nothing was fetched, so there is no blobs folder at all, and the message must be the one for
    // an absent model.
    FindModelFolder(settings_, kName);
    FAIL();
  } catch (const ModelError& e) {
    EXPECT_THAT(e.what(), HasSubstr("not downloaded yet"));
  }
}

TEST(HubCache, NamesThatCanBecomeFolders) {
  for (const char* good : {"distilbert/distilbert-base-uncased", "bert-base-uncased",
                           "FacebookAI/xlm-roberta-base", "a_b/c.d-e"}) {
    EXPECT_TRUE(IsModelName(good)) << good;
  }
  // Covers climbing out of the cache, too many or empty parts, a leading dot or dash, and
  // characters outside the allowed set.
  for (const char* bad :
       {"", "../x", "a/../b", "a/b/c", ".hidden/x", "a/-x", "a b/c", "a/", "/a", "a\\b"}) {
    EXPECT_FALSE(IsModelName(bad)) << bad;
  }
  EXPECT_TRUE(IsRevision("main"));
  EXPECT_FALSE(IsRevision("../main"));
  EXPECT_TRUE(IsHexHash(kCommit));
  EXPECT_TRUE(IsHexHash(std::string(64, 'a')));
  // Lengths one off from 40 and 64, upper case, and nothing at all. The entry with ../ has 3 + 37
  // = 40 characters, so its length is right and only the check of the digits can refuse it.
  for (const std::string& bad : {std::string(41, 'a'), std::string(40, 'A'), std::string(63, '0'),
                                 std::string("../") + std::string(37, 'a'), std::string()}) {
    EXPECT_FALSE(IsHexHash(bad)) << bad;
  }
}

// The later rows set a stronger variable beside weaker ones to prove the order of precedence; the
// last also shows that the endpoint loses its trailing slash.
TEST(HubCache, SettingsFromTheEnvironment) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> env;
    std::string cache;
    std::string endpoint;
  };
  const std::vector<Case> cases = {
      {{{"HOME", "/h"}}, "/h/.cache/huggingface/hub", "https://huggingface.co"},
      {{{"HOME", "/h"}, {"XDG_CACHE_HOME", "/x"}}, "/x/huggingface/hub", "https://huggingface.co"},
      {{{"HF_HOME", "/hf"}, {"XDG_CACHE_HOME", "/x"}}, "/hf/hub", "https://huggingface.co"},
      {{{"HF_HUB_CACHE", "/c"}, {"HF_HOME", "/hf"}, {"HF_ENDPOINT", "http://mirror:8080/"}},
       "/c",
       "http://mirror:8080"},
  };
  const char* names[] = {
      "HOME",           "XDG_CACHE_HOME",         "HF_HOME", "HF_HUB_CACHE", "HF_ENDPOINT",
      "HF_HUB_OFFLINE", "HF_HUB_DOWNLOAD_TIMEOUT"};
  // The environment belongs to the whole process, so the values found are kept here and put back
  // at the end. Variables that were not set are not recorded and end up unset again.
  std::map<std::string, std::string> saved;
  for (const char* name : names) {
    if (const char* value = std::getenv(name)) saved[name] = value;
  }
  for (const Case& c : cases) {
    // Clears all the names before each case, so neither the previous case nor the developer's own
    // shell decides the result.
    for (const char* name : names) ::unsetenv(name);
    for (const auto& [name, value] : c.env) ::setenv(name, value, 1);
    const HubSettings settings = HubSettingsFromEnvironment();
    EXPECT_EQ(settings.cache, c.cache);
    EXPECT_EQ(settings.endpoint, c.endpoint);
    EXPECT_FALSE(settings.offline);
  }
  ::setenv("HF_HUB_OFFLINE", "1", 1);
  ::setenv("HF_HUB_DOWNLOAD_TIMEOUT", "42.5", 1);
  EXPECT_TRUE(HubSettingsFromEnvironment().offline);
  // The setting is in whole seconds, and 42.5 must become 43, not be cut to 42.
  EXPECT_EQ(HubSettingsFromEnvironment().download_timeout, 43);
  for (const char* name : names) ::unsetenv(name);
  for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
}

// Pins both hashes to known values, since the other tests compute their etags with these same
// functions and would not notice if both sides were wrong alike.
TEST(FileHash, KnownDigests) {
  const fs::path path = fs::path(::testing::TempDir()) / "hash-input";
  WriteAll(path, "hello\n");
  // `git hash-object` of "hello\n", and SHA-256 of the same bytes.
  EXPECT_EQ(GitBlobHashOfFile(path), "ce013625030ba8dba906f756967f9e9ca394464a");
  EXPECT_EQ(Sha256OfFile(path), "5891b5b522d5df086d0ff0b110fbd9d21bb4fc7163af34d08286a2e846f6be03");
  EXPECT_TRUE(MatchesEtag(path, "ce013625030ba8dba906f756967f9e9ca394464a"));
  // Differs from the true hash in the last digit only.
  EXPECT_FALSE(MatchesEtag(path, "ce013625030ba8dba906f756967f9e9ca394464b"));
  // Text that is no hash must give false, not an exception.
  EXPECT_FALSE(MatchesEtag(path, "hello"));
  fs::remove(path);
}

}  // namespace
}  // namespace model
