// Access to a thesaurus table, as the workspace and the tools hold it.
//
// A holder keeps one thesaurus: it binds it to a file and a table name,
// opens it, searches a headword in the field "words" and reads the memo
// "synonyms" of the record found. This interface is that seam; the database
// engine's table implements it. While no thesaurus is open every search
// finds nothing: a missing "default.tdb" is a supported state, not an error.
//
// A holder owns neither the object behind this interface nor the file.
#pragma once

#include <memory>
#include <string>

namespace thesaurus {

class ThesaurusAccess {
 public:
  virtual ~ThesaurusAccess() = default;

  // A batch of lookups (auto-spin's) under one hold of the file's lock, so
  // that each takes none of its own; Tick between two lookups lets waiting
  // writers in now and then. The thesaurus must outlive its batch. End
  // releases the lock and raises what the release raises; call it when the
  // batch is done (a batch destroyed without it, as an exception unwinds,
  // releases the lock then, where nothing may be raised: a std::unique_ptr
  // ends what it holds without letting an exception out).
  class Batch {
   public:
    virtual ~Batch() noexcept(false) = default;
    virtual void Tick() {}
    virtual void End() {}
  };
  virtual std::unique_ptr<Batch> BeginBatch() { return std::make_unique<Batch>(); }

  // Closes any open file, binds path and table, and opens them. Throws
  // when the file is missing or cannot be opened; the thesaurus then stays
  // closed.
  virtual void Open(const std::string& path, const std::string& table) = 0;
  // What the last Open warned of without failing (a file whose encryption
  // does not protect it), for the user to see; empty when nothing.
  virtual std::string OpenWarning() const { return {}; }
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;

  // True when a record whose "words" equals word exactly exists; the
  // thesaurus is then positioned on it. False while closed.
  virtual bool FindByValues(const std::string& word) = 0;
  // The "synonyms" memo of the record found last, lines separated by CR LF.
  virtual std::string Synonyms() = 0;
  // The name of the open file's collation ("en_US", "de_DE"; "root" for a
  // legacy file), which tells the thesaurus' language; empty when unknown.
  virtual std::string CollationName() const { return {}; }
  // True when the open file also holds the table "senses" (docs/senses.md).
  virtual bool HasSenses() const { return false; }
  // The senses memo of the headword equal to word exactly; false when there
  // is none or the file has no senses table. Does not move the position
  // FindByValues set.
  virtual bool FindSenses(const std::string& /*word*/, std::string& /*memo*/) { return false; }
  // False only when FindSenses(word) is sure to find nothing, at less cost
  // than its search: most words and phrases an article holds are no
  // headword. True when it may find them, or when that is not known.
  virtual bool MayFindSenses(const std::string& /*word*/) { return true; }
};

// The thesaurus of a workspace that has no database engine at hand: it
// stays closed whatever it is asked to open, so nothing is ever found.
class NoThesaurus : public ThesaurusAccess {
 public:
  void Open(const std::string&, const std::string&) override {}
  void Close() override {}
  bool IsOpen() const override { return false; }
  bool FindByValues(const std::string&) override { return false; }
  std::string Synonyms() override { return {}; }
};

}  // namespace thesaurus
