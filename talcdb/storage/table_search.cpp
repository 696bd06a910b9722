// The searches of TTalcTableIO: binary searches of an entry list for a key
// of an index, the place of a new record in an index, and the key cache the
// probes compare with.
#include <algorithm>
#include <cassert>
#include <cstring>

#include "talcdb/format/field_type.h"
#include "talcdb/format/value_compare.h"
#include "talcdb/storage/append_batch.h"
#include "talcdb/storage/table_io.h"
#include "text/root_ascii_order.h"

namespace talcdb {

namespace {

// The key bytes of a buffer item. A text keeps at most Size - 1 bytes, cut
// at a character boundary as it will be stored, so a value too long for its
// field is compared as the text that the file would hold.
TValueView KeyOf(const TFieldBufferItem& item, TTextEncoding encoding) {
  TValueView key = item.KeyValue();
  if (IsTextType(item.FieldType) && item.Size > 0) {
    std::string_view text = TextOfValue(key);
    key.size = CutAtCharacter(text, static_cast<std::size_t>(item.Size - 1), encoding);
  }
  return key;
}

TKeyProbe::TMode ModeOf(int storedType, TFieldType keyType) {
  if (IsTextType(storedType) && IsTextType(keyType)) return TKeyProbe::TMode::kText;
  if (!IsBlobType(storedType) && !IsTextType(storedType) && keyType == storedType)
    return TKeyProbe::TMode::kValue;
  return TKeyProbe::TMode::kFile;
}

}  // namespace

TKeyProbe& TTalcTableIO::PrepareProbe(const TFieldBuffers& buffers, bool partial, int keyFields,
                                      int index, bool sortKeys) {
  const TTalcIndexDef& def = indexDefs_.Items(index);
  TKeyProbe& probe = probe_;
  probe.index = index;
  probe.partial = partial;
  probe.caseInsensitive = def.Has(tiCaseInsensitive);
  probe.descending = def.Has(tiDescending);
  probe.usesCache = false;
  probe.sortKeys = false;
  probe.useHead = false;
  probe.useAsciiHead = false;
  const int count = std::min<int>(static_cast<int>(def.FieldIndexes.size()), layout::kMaxKeyFields);
  probe.count = keyFields == 0 ? count : std::min(count, keyFields);
  for (int k = 0; k < probe.count; ++k) {
    TKeyProbe::TField& f = probe.fields[static_cast<std::size_t>(k)];
    f.field = def.FieldIndexes[static_cast<std::size_t>(k)];
    const int storedType = fieldDefs_.Items(f.field).FieldType;
    f.type = static_cast<TFieldType>(storedType);
    f.key = {};
    if (f.field < buffers.Count()) {
      const TFieldBufferItem& item = buffers.Item(f.field);
      // A field without a field object compares as an empty or zero value.
      if (item.Data != nullptr) f.key = KeyOf(item, collation_->Encoding());
      if (item.FieldType != 0) f.type = static_cast<TFieldType>(item.FieldType);
    }
    f.mode = ModeOf(storedType, f.type);
    if (f.mode == TKeyProbe::TMode::kText) {
      collation_->ToUtf16(TextOfValue(f.key), f.text);
      f.characters = f.text.size();
      for (const char16_t unit : f.text) f.characters -= (unit >= 0xDC00 && unit <= 0xDFFF) ? 1 : 0;
    }
    probe.usesCache = probe.usesCache || f.mode != TKeyProbe::TMode::kFile;
  }
  // Sort keys repay making them (a key for the probe and for each record
  // probed, and before the first the opening of the collator, about a
  // millisecond) over many searches. Texts that compare without the
  // collator go without them: a record whose text does too is compared
  // first by the ASCII heads (as cheap as a sort key's head, and made
  // without the collator), any other by the collator, so a search with
  // such a text never opens it unless it meets a record that needs it.
  if (sortKeys && !partial) {
    bool direct = true;
    for (int k = 0; k < probe.count; ++k) {
      const TKeyProbe::TField& f = probe.fields[static_cast<std::size_t>(k)];
      direct =
          direct && (f.mode != TKeyProbe::TMode::kText || collation_->ComparesDirectly(f.text));
    }
    if (direct) {
      sortKeys = false;
      const TKeyProbe::TField& first = probe.fields[0];
      probe.useAsciiHead = probe.count > 0 && first.mode == TKeyProbe::TMode::kText;
      if (probe.useAsciiHead) probe.asciiHead = text::RootAsciiHead(first.text);
    }
  }
  if (sortKeys && !partial) AddSortKeys(probe);
  return probe;
}

void TTalcTableIO::AddSortKeys(TKeyProbe& probe) {
  assert(!probe.partial);
  for (int k = 0; k < probe.count; ++k) {
    TKeyProbe::TField& f = probe.fields[static_cast<std::size_t>(k)];
    if (f.mode == TKeyProbe::TMode::kText)
      collation_->SortKey(f.text, probe.caseInsensitive, f.sortKey);
  }
  probe.sortKeys = true;
  const TKeyProbe::TField& first = probe.fields[0];
  probe.useHead = probe.count > 0 && first.mode == TKeyProbe::TMode::kText;
  if (probe.useHead) {
    probe.head = TKeyCache::SortKeyHead(first.sortKey);
    probe.headIsWholeKey = first.sortKey.size() <= 8;
  }
}

const TKeyCache::TEntry& TTalcTableIO::CachedKeys(int index, std::int32_t slot, bool sortKeys) {
  TKeyCache& cache = keyCaches_[static_cast<std::size_t>(index)];
  const TKeyCache::TEntry* entry = cache.Find(slot);
  if (entry != nullptr && (entry->sortKeys || !sortKeys)) return *entry;
  const TTalcIndexDef& def = indexDefs_.Items(index);
  cache.Begin(sortKeys);
  for (const int field : def.FieldIndexes) {
    const int type = fieldDefs_.Items(field).FieldType;
    if (IsBlobType(type)) {
      cache.AddNothing();
      continue;
    }
    ReadFieldValue(scratch_, slot, field);
    const TValueView stored{scratch_.Memory(), scratch_.Bytes().size()};
    if (IsTextType(type))
      cache.AddText(TextOfValue(stored));
    else
      cache.AddBytes(stored.data, stored.size);
  }
  return cache.End(slot);
}

void TTalcTableIO::KeepKeys(std::int32_t slot, const std::uint8_t* image, bool decoded) {
  for (int i = 0; i < indexDefs_.Count(); ++i) {
    const TTalcIndexDef& def = indexDefs_.Items(i);
    // An encrypted key field is read back and decoded at its first probe,
    // unless the image holds it decoded.
    bool plain = true;
    for (const int field : def.FieldIndexes) plain = plain && (decoded || !FieldEncrypted(field));
    if (!plain) continue;
    TKeyCache& cache = keyCaches_[static_cast<std::size_t>(i)];
    // A record of a batch is not in the file yet: its sort keys could not
    // be read back when a probe asks for them.
    cache.Begin(batch_ != nullptr);
    for (const int field : def.FieldIndexes) {
      const TTalcFieldDef& fieldDef = fieldDefs_.Items(field);
      if (IsBlobType(fieldDef.FieldType)) {
        cache.AddNothing();
        continue;
      }
      const auto width =
          static_cast<std::size_t>(StoredWidth(fieldDef.FieldType, fieldDef.FieldSize));
      const std::uint8_t* stored = image + layout_.fieldPositions[static_cast<std::size_t>(field)];
      if (IsTextType(fieldDef.FieldType))
        cache.AddText(TextOfValue({stored, width}));
      else
        cache.AddBytes(stored, width);
    }
    cache.End(slot);
  }
}

void TTalcTableIO::ForgetKeys(std::int32_t slot) {
  for (TKeyCache& cache : keyCaches_) cache.Forget(slot);
}

namespace {

// Units of the first `characters` characters of a UTF-16 text.
std::size_t Utf16Prefix(std::u16string_view text, std::size_t characters) {
  std::size_t units = 0;
  for (std::size_t n = 0; n < characters && units < text.size(); ++n) {
    const bool pair = text[units] >= 0xD800 && text[units] <= 0xDBFF && units + 1 < text.size() &&
                      text[units + 1] >= 0xDC00 && text[units + 1] <= 0xDFFF;
    units += pair ? 2 : 1;
  }
  return units;
}

int CompareSortKeys(std::string_view key, TKeyCache::TValue stored) {
  const std::size_t n = std::min<std::size_t>(key.size(), stored.length);
  const int r = n == 0 ? 0 : std::memcmp(key.data(), stored.bytes(), n);
  if (r != 0) return r < 0 ? -1 : 1;
  return key.size() < stored.length ? -1 : (key.size() > stored.length ? 1 : 0);
}

}  // namespace

int TTalcTableIO::CompareKey(const TKeyProbe& probe, const TListEntry& entry) {
  const char16_t* at = nullptr;
  bool bySortKeys = false;
  if (probe.usesCache) {
    const TKeyCache::TEntry& cached = CachedKeys(probe.index, entry.slot, probe.sortKeys);
    bySortKeys = probe.sortKeys && cached.sortKeys;
    if (probe.useAsciiHead && cached.ascii && probe.asciiHead != cached.asciiHead) {
      const int d = probe.asciiHead < cached.asciiHead ? -1 : 1;
      return probe.descending ? -d : d;
    }
    if (bySortKeys && probe.useHead) {
      if (probe.head != cached.head) {
        const int d = probe.head < cached.head ? -1 : 1;
        return probe.descending ? -d : d;
      }
      if (probe.headIsWholeKey && probe.count == 1) return 0;
    }
    at = keyCaches_[static_cast<std::size_t>(probe.index)].Values(cached);
  }
  int d = 0;
  for (int k = 0; k < probe.count && d == 0; ++k) {
    const TKeyProbe::TField& f = probe.fields[static_cast<std::size_t>(k)];
    switch (f.mode) {
      case TKeyProbe::TMode::kText: {
        const TKeyCache::TValue text = TKeyCache::Next(at);
        const TKeyCache::TValue sortKey = TKeyCache::Next(at);
        if (bySortKeys) {
          d = CompareSortKeys(f.sortKey, sortKey);
          break;
        }
        // A partial comparison takes as many characters of the stored text
        // as the key has (a pair of surrogates is one character).
        std::u16string_view stored(text.text, text.length);
        if (probe.partial && stored.size() > f.text.size()) {
          stored = stored.substr(0, Utf16Prefix(stored, f.characters));
        }
        d = collation_->CompareUtf16(f.text, stored, probe.caseInsensitive);
        break;
      }
      case TKeyProbe::TMode::kValue: {
        const TKeyCache::TValue stored = TKeyCache::Next(at);
        d = CompareValues(f.key, {stored.bytes(), stored.length}, probe.partial,
                          probe.caseInsensitive, f.type, *collation_);
        break;
      }
      case TKeyProbe::TMode::kFile: {
        if (at != nullptr) TKeyCache::Next(at);
        ReadFieldValue(scratch_, entry.slot, f.field);
        const TValueView value{scratch_.Memory(), scratch_.Bytes().size()};
        d = CompareValues(f.key, value, probe.partial, probe.caseInsensitive, f.type, *collation_);
        break;
      }
    }
  }
  return probe.descending ? -d : d;
}

TSearchResult TTalcTableIO::SearchIndex(const TFieldBuffers& buffers, const TEntryList& list,
                                        bool partial, int keyFields, int index) {
  return Search(PrepareProbe(buffers, partial, keyFields, index, true), list);
}

TSearchResult TTalcTableIO::Search(const TKeyProbe& probe, const TEntryList& list) {
  return SearchIn(probe, list);
}

template <typename TList>
TSearchResult TTalcTableIO::SearchIn(const TKeyProbe& probe, const TList& list) {
  TSearchResult result;
  int low = 0;
  int high = static_cast<int>(list.size()) - 1;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const int d = CompareKey(probe, list[static_cast<std::size_t>(mid)]);
    result.position = mid;
    if (d > 0) {
      low = mid + 1;
      result.code = 1;
    } else if (d < 0) {
      high = mid - 1;
      result.code = -1;
    } else {
      result.code = 0;
      break;
    }
  }
  return result;
}

TSearchResult TTalcTableIO::SearchIndexBound(const TFieldBuffers& buffers, const TEntryList& list,
                                             bool partial, int keyFields, bool first, int index) {
  return SearchBound(PrepareProbe(buffers, partial, keyFields, index, true), list, first);
}

TSearchResult TTalcTableIO::SearchBound(const TKeyProbe& probe, const TEntryList& list,
                                        bool first) {
  TSearchResult result;
  bool matched = false;
  int low = 0;
  int high = static_cast<int>(list.size()) - 1;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const int d = CompareKey(probe, list[static_cast<std::size_t>(mid)]);
    if (d == 0) {
      matched = true;
      result.code = 0;
      result.position = mid;
      if (first)
        high = mid - 1;
      else
        low = mid + 1;
      continue;
    }
    if (!matched) {
      result.position = mid;
      result.code = d > 0 ? 1 : -1;
    }
    if (d > 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  return result;
}

int TTalcTableIO::InsertPosition(const TFieldBuffers& buffers, int index) {
  return InsertPosition(PrepareProbe(buffers, false, 0, index, false));
}

int TTalcTableIO::InsertPosition(TKeyProbe& probe) {
  if (batch_ != nullptr && !batch_->order.empty())
    return InsertPositionIn(probe, batch_->order[static_cast<std::size_t>(probe.index)]);
  return InsertPositionIn(probe, orderLists_.Get(static_cast<std::size_t>(probe.index) + 1));
}

template <typename TList>
int TTalcTableIO::InsertPositionIn(TKeyProbe& probe, const TList& list) {
  // A key after the last entry is where the search would end as well (it
  // goes right at every probe); records that arrive in index order, as in a
  // bulk load, are placed with one comparison. Outside a batch each record
  // is placed once, so the texts are compared as they are: sort keys would
  // cost more to make than they save there.
  if (!list.empty() && CompareKey(probe, list.back()) > 0) return static_cast<int>(list.size());
  // In a batch, every record of it keeps its sort keys (KeepKeys), so the
  // many records placed among others are placed by sort keys, most probes
  // deciding on the heads kept beside the slots.
  if (batch_ != nullptr && !probe.partial) AddSortKeys(probe);
  const TSearchResult r = SearchIn(probe, list);
  if (r.code == -2) return 0;
  return r.code == -1 ? r.position : r.position + 1;
}

template TSearchResult TTalcTableIO::SearchIn(const TKeyProbe&, const TChunkedEntryList&);

}  // namespace talcdb
