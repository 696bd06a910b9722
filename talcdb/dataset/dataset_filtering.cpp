// Filtering of the TalcDB datasets: the Filter text and options, record
// acceptance and the filtered search behind FindFirst/FindLast/FindNext/
// FindPrior. The table fills in ActivateFilter and DeactivateFilter.
#include <cstring>

#include "dataproc/scope_guard.h"
#include "talcdb/dataset/record_buffer_data_set.h"
#include "talcdb/filter/filter_parser.h"
#include "talcdb/storage/optim_blob_stream.h"

namespace talcdb {

// The dataset's fields as the filter language reads them: values from the
// record in FilterBuffer, a blob field's value its whole content.
class RecordBufferDataSet::TFilterRecordFields : public TFilterFields {
 public:
  explicit TFilterRecordFields(RecordBufferDataSet& dataSet) : dataSet_(&dataSet) {}

  // Finds the field by name, then its position by comparing addresses, as the other methods take
  // an index. An unknown name gives -1.
  int FilterFieldIndex(std::string_view name) const override {
    TField* field = dataSet_->FindField(std::string(name));
    if (field == nullptr) return -1;
    for (int i = 0; i < dataSet_->FieldCount(); ++i)
      if (&dataSet_->Fields(i) == field) return i;
    return -1;
  }
  TFieldType FilterFieldType(int index) const override {
    return dataSet_->Fields(index).DataType();
  }
  // The value is cleared first, so a missing record buffer, a missing blob stream or an unset
  // calculated field reads as an empty string.
  void FilterFieldValue(int index, std::string& value) override {
    value.clear();
    TField& field = dataSet_->Fields(index);
    const RecordBuffer* buffer = dataSet_->FilterBuffer();
    if (buffer == nullptr) return;
    if (field.IsBlob()) {
      TOptimBlobStream* stream = dataSet_->BlobStreamIn(buffer, field);
      if (stream == nullptr) return;
      std::int64_t size = stream->Size();
      value.resize(static_cast<std::size_t>(size));
      stream->Seek(0, dataproc::TSeekOrigin::soBeginning);
      std::int64_t got = stream->Read(value.data(), size);
      // Trimmed to the bytes really read; a negative result counts as none. The stream is then
      // rewound, so that the next reader starts at its beginning.
      value.resize(static_cast<std::size_t>(got < 0 ? 0 : got));
      stream->Seek(0, dataproc::TSeekOrigin::soBeginning);
      return;
    }
    const std::uint8_t* place = buffer->At(dataSet_->FieldOffset(field));
    // A calculated field has a flag byte before its value: zero means no value, otherwise the data
    // starts one byte further on.
    if (field.Calculated()) {
      if (place[0] == 0) return;
      ++place;
    }
    value.assign(reinterpret_cast<const char*>(place), static_cast<std::size_t>(field.DataSize()));
  }
  const TCollation& FilterCollation() const override { return dataSet_->TextCollation(); }

 private:
  RecordBufferDataSet* dataSet_;
};

void RecordBufferDataSet::ParseFilter() {
  if (Filter().empty()) return;
  // Fields and parser are made once and reused by later parses. The parser is built on
  // *filterFields_, so the two are kept together.
  if (!filterParser_) {
    filterFields_ = std::make_shared<TFilterRecordFields>(*this);
    filterParser_ = std::make_shared<TFilterParser>(*filterFields_);
  }
  filterParser_->Parse(Filter());
}

std::vector<TFieldCondition> RecordBufferDataSet::RequiredFilterConditions() {
  // A handler or an empty text yields no conditions. Otherwise they come from the parsed
  // expression, under the same options and collation setting that filtering uses.
  if (OnFilterRecord || Filter().empty()) return {};
  if (!filterParser_ || !filterParser_->HasExpression()) ParseFilter();
  TFilterOptions options;
  options.caseInsensitive = FilterOptions().Has(FilterOption::CaseInsensitive);
  options.noPartialCompare = FilterOptions().Has(FilterOption::NoPartialCompare);
  return RequiredConditions(filterParser_->Expression(), options, TextCollation());
}

// The handler goes first and can only reject: a record it accepts must still pass the expression.
// With neither handler nor text, every record is accepted.
bool RecordBufferDataSet::RecordAccepted() {
  if (OnFilterRecord) {
    bool accept = true;
    OnFilterRecord(*this, accept);
    if (!accept) return false;
  }
  if (Filter().empty()) return true;
  if (!filterParser_ || !filterParser_->HasExpression()) ParseFilter();
  TFilterOptions options;
  options.caseInsensitive = FilterOptions().Has(FilterOption::CaseInsensitive);
  options.noPartialCompare = FilterOptions().Has(FilterOption::NoPartialCompare);
  return filterParser_->Evaluate(options);
}

// On a closed dataset this only stores text and options. On an open one a new text is parsed
// before it is adopted, and an active filter is rebuilt if text or options differ.
void RecordBufferDataSet::ChangeFilter(const std::string& text, FilterOptionSet options) {
  const std::string oldText = Filter();
  bool changed = false;
  if (Active()) {
    CheckBrowseMode();
    if (!text.empty()) {
      // A syntax error raises here, before anything changes.
      const std::string current = Filter();
      StoreFilterText(text);
      dataproc::ScopeGuard restoreOnFailure([&] { StoreFilterText(current); });
      ParseFilter();
      restoreOnFailure.Dismiss();
    }
    // Compared with oldText because Filter() may already return the new text here; the options are
    // still the old ones.
    changed = text != oldText || options != FilterOptions();
  }
  StoreFilterText(text);
  StoreFilterOptions(options);
  if (changed && Filtered()) {
    dataproc::ScopeGuard restoreOnFailure([&] { StoreFilterText(oldText); });
    // The filter in force was made from the old text or options, so it is taken down before the
    // new one is applied.
    DeactivateFilter();
    ActivateFilter();
    restoreOnFailure.Dismiss();
  }
}

void RecordBufferDataSet::ApplyFilterText(const std::string& text) {
  ChangeFilter(text, FilterOptions());
}

void RecordBufferDataSet::ApplyFilterOptions(FilterOptionSet options) {
  ChangeFilter(Filter(), options);
}

void RecordBufferDataSet::ApplyFiltered(bool on) {
  if (!Active()) {
    StoreFiltered(on);
    return;
  }
  CheckBrowseMode();
  if (on != Filtered()) {
    if (on)
      ActivateFilter();
    else
      DeactivateFilter();
    // Stored only after the switch succeeded, so an error in ActivateFilter leaves Filtered() at
    // its old value.
    StoreFiltered(on);
  }
  First();
}

// Steps through the records from the start position until RecordAccepted agrees, whether or not
// Filtered is on. A miss returns to the record remembered at the start.
bool RecordBufferDataSet::FindFilteredRecord(bool restart, bool forward) {
  CheckBrowseMode();
  DoBeforeScroll();
  bool found = false;
  // The cursor is put on the shown record first, because the start position and the remembered one
  // are both read from CurrentRecord.
  if (const RecordBuffer* active = ActiveBuffer()) CursorToBuffer(*active);
  CursorPosChanged();
  const int count = CountRecords();
  // With 6 records a restart begins at 0 or 5. Going backward from record 0 gives -1, so the loop
  // does not run and the result is false.
  int position =
      forward ? (restart ? 0 : CurrentRecord() + 1) : (restart ? count - 1 : CurrentRecord() - 1);
  const int step = forward ? 1 : -1;
  // Parsed before the state changes, so a syntax error raises while the dataset is still browsing.
  ParseFilter();
  const int remembered = CurrentRecord();
  const TDataSetState saved = SetTempState(dsFilter);
  {
    // OnFilterRecord may throw in the loop; the guard then brings back the state and the position.
    dataproc::ScopeGuard restoreOnFailure([&] {
      RestoreState(saved);
      SetCurrentRecord(remembered);
    });
    const TReadPass pass(*this);
    for (; position >= 0 && position < count; position += step) {
      SetCurrentRecord(position);
      // Candidates are loaded over the active buffer, so Resync has to run after a miss as well.
      SetFilterBuffer(RawActiveBuffer());
      LoadRecordData(*FilterBuffer(), position);
      if (RecordAccepted()) {
        found = true;
        break;
      }
    }
    restoreOnFailure.Dismiss();
  }
  RestoreState(saved);
  if (!found) SetCurrentRecord(remembered);
  Resync();
  if (found) DoAfterScroll();
  return found;
}

}  // namespace talcdb
