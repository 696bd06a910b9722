// TField and its blob classes: one column of a dataset.
//
// A field object belongs to its dataset (which creates default fields at
// open and destroys them at close). It has a name, a field number (1-based
// for stored fields, 0 for calculated ones), a type, a data size (the bytes
// its value takes in a record buffer: declared size + 1 for texts, 0 for
// blobs) and, for calculated fields, an offset in the calculated-field area.
// Values go through the dataset (GetFieldData / SetFieldData for plain
// values, blob streams for blobs); a date, time or date-time is handed
// around as days since 1899-12-30 with the time as the fraction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "talcdb/dataset/variant.h"
#include "talcdb/format/field_type.h"

namespace talcdb {

class TDataSet;

enum TFieldKind { fkData, fkCalculated, fkLookup };

class TField {
 public:
  TField(TDataSet& dataSet, std::string name, TFieldType type, std::int32_t size, TFieldKind kind,
         int fieldNo);
  virtual ~TField() = default;
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  const std::string& FieldName() const { return name_; }
  int FieldNo() const { return fieldNo_; }
  TFieldType DataType() const { return type_; }
  std::int32_t Size() const { return size_; }
  std::int32_t DataSize() const;
  TFieldKind FieldKind() const { return kind_; }
  bool Calculated() const { return kind_ != fkData; }
  int Offset() const { return offset_; }
  void SetOffset(int offset) { offset_ = offset; }
  virtual bool IsBlob() const { return false; }
  TDataSet& DataSet() const { return dataSet_; }

  bool IsNull() const;
  virtual TVariant Value() const;
  virtual void SetValue(const TVariant& value);
  virtual std::string AsString() const;
  virtual void SetAsString(const std::string& text);
  std::int64_t AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  void Clear() { SetValue(TVariant{}); }

 private:
  // A text field's value; nullopt when it is null.
  std::optional<std::string> Text() const;

  TDataSet& dataSet_;
  std::string name_;
  TFieldType type_;
  std::int32_t size_;
  TFieldKind kind_;
  int fieldNo_;
  int offset_ = 0;
};

class TBlobField : public TField {
 public:
  using TField::TField;
  bool IsBlob() const override { return true; }
  TVariant Value() const override;
  void SetValue(const TVariant& value) override;
  std::string AsString() const override;
  void SetAsString(const std::string& text) override;
};

class TMemoField : public TBlobField {
 public:
  using TBlobField::TBlobField;
};

}  // namespace talcdb
