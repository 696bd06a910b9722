// Offsets, sizes and limits of the TalcDB database file.
//
// Constants only; FORMAT.md beside this header describes every structure in
// words and tables, and the two must be changed together. Sizes are written
// as the sum of their parts so that a reader can check them against the
// tables. Everything here is stored in files: never renumber.
#pragma once

#include <cstdint>

namespace talcdb::layout {

// Text fields: characters up to the first zero byte, or all of the field.
constexpr int kNameSize = 32 + 1;            // table, field, index and module names
constexpr int kPasswordCheckSize = 128 + 1;  // digest text of the password

// File header (offset 0).
constexpr char kSignature[] = "TalcDB";
constexpr int kSignatureSize = 6 + 1;  // "TalcDB", zero byte
constexpr int kVersionSize = 5;
constexpr char kNewestVersion[] = "2.0";
constexpr char kRefusedVersion[] = "1.00";
constexpr int kFileHeaderSize = kSignatureSize + kVersionSize;  // 12
constexpr int kVersionOffset = kSignatureSize;

// The bytes after the file header are not read by the format. Our own
// extension record (extension_record.h) lives at their start; the rest
// stays zero.
constexpr int kHeaderGapSize = 2305;               // not read by the format
constexpr int kExtensionOffset = kFileHeaderSize;  // 12
constexpr char kExtSignature[] = "BrkvlTxt";       // 8 bytes, no zero byte
constexpr int kExtSignatureSize = 8;
constexpr int kExtVersion = kExtSignatureSize;          // 8: uint16
constexpr int kExtEncoding = kExtVersion + 2;           // 10: 0 Windows-1252, 1 UTF-8
constexpr int kExtOrder = kExtEncoding + 1;             // 11: 0 complete, 1 changing
constexpr int kExtCollatorVersion = kExtOrder + 1;      // 12: 4 bytes
constexpr int kExtCollation = kExtCollatorVersion + 4;  // 16: text field
constexpr int kExtCollationSize = 63 + 1;
constexpr int kExtCheckSum = kExtCollation + kExtCollationSize;  // 80: uint32 CRC-32
constexpr int kExtensionSize = kExtCheckSum + 4;                 // 84
constexpr int kExtCurrentVersion = 1;

// Key record of an encrypted file keyed by Argon2id (key_record.h), right
// behind the extension record in the same unread bytes.
constexpr int kKeyRecordOffset = kExtensionOffset + kExtensionSize;  // 96
constexpr char kKeySignature[] = "BrkvlKey";                         // 8 bytes, no zero byte
constexpr int kKeySignatureSize = 8;
constexpr int kKeyVersion = kKeySignatureSize;     // 8: uint16
constexpr int kKeyAlgorithm = kKeyVersion + 2;     // 10: 1 Argon2id 1.3
constexpr int kKeyPasses = kKeyAlgorithm + 1 + 1;  // 12: uint32, after an unread byte
constexpr int kKeyMemory = kKeyPasses + 4;         // 16: uint32 KiB
constexpr int kKeySalt = kKeyMemory + 4;           // 20: 16 bytes
constexpr int kKeySaltSize = 16;
constexpr int kKeyCheck = kKeySalt + kKeySaltSize;  // 36: 32 bytes
constexpr int kKeyCheckSize = 32;
constexpr int kKeyCheckSum = kKeyCheck + kKeyCheckSize;  // 68: uint32 CRC-32
constexpr int kKeyRecordSize = kKeyCheckSum + 4;         // 72
constexpr int kKeyCurrentVersion = 1;
constexpr int kKeyArgon2id13 = 1;
// The password check text of a file keyed by Argon2id. No digest text is
// ever equal to it ('*' is no Base64 character), so a program that knows
// only the digest check refuses every password instead of keying its cipher
// with a wrong key.
constexpr char kKeyedPasswordCheck[] = "*argon2id*";

// Options block.
constexpr int kOptionsOffset = kFileHeaderSize + kHeaderGapSize;  // 2317
constexpr int kOptCompressed = 0;
constexpr int kOptCompressName = 1 + 1;                                  // flag, unread byte
constexpr int kOptEncrypted = kOptCompressName + kNameSize;              // 35
constexpr int kOptCipherMode = kOptEncrypted + 1;                        // 36
constexpr int kOptEncryptName = kOptCipherMode + 1;                      // 37
constexpr int kOptVerifyBlobs = kOptEncryptName + kNameSize;             // 70
constexpr int kOptPasswordCheck = kOptVerifyBlobs + 1 + 256;             // 327: flag, unread
constexpr int kOptChangeCount = kOptPasswordCheck + kPasswordCheckSize;  // 456
constexpr int kChangeCountSize = 8 + 8;                                  // signature, counter
constexpr int kOptionsSize = kOptChangeCount + kChangeCountSize;         // 472

// Change counter in the options block's last 16 bytes, which older programs
// never read: our signature, then an int64 that every writer bumps under the
// file lock before its first write, so that another opener can tell that
// the file changed even when its size and last-write time did not.
constexpr char kChangeSignature[] = "TalcSeq";  // 7 characters and a zero byte
constexpr int kChangeSignatureSize = 8;

// Table directory.
constexpr int kMaxTables = 256;
constexpr int kDirectoryOffset = kOptionsOffset + kOptionsSize;      // 2789
constexpr int kChangeFileOffset = kOptionsOffset + kOptChangeCount;  // 2773
constexpr int kDirTableCount = 0;
constexpr int kDirHeaderOffsets = 4 + 4;                            // count, unread word
constexpr int kDirectorySize = kDirHeaderOffsets + kMaxTables * 4;  // 1032

// Everything from here on is appended: table headers, tab blocks, records, blobs.
constexpr int kFixedPartSize = kDirectoryOffset + kDirectorySize;  // 3821

// Field entry, inside a table header.
constexpr int kMaxFields = 96;
constexpr int kFldName = 0;
constexpr int kFldType = kNameSize;                         // 33
constexpr int kFldSize = kFldType + 1;                      // 34
constexpr int kFldExempt = kFldSize + 4;                    // 38
constexpr int kFieldEntrySize = kNameSize + 1 + 4 + 1 + 4;  // name, type, size, exempt, unread: 43

// Index entry, inside a table header.
constexpr int kMaxIndexes = 8;
constexpr int kMaxKeyFields = 8;
constexpr int kIdxName = 0;
constexpr int kIdxOptions = kNameSize;                             // 33
constexpr int kIdxKeyFields = kIdxOptions + 1;                     // 34
constexpr int kIdxFirstBlock = kIdxKeyFields + kMaxKeyFields * 4;  // 66
constexpr int kIdxHead = kIdxFirstBlock + 4;                       // 70
constexpr int kIndexEntrySize = kIdxHead + 4 + 4;                  // head, unread: 78

// Table header.
constexpr int kTblName = 0;
constexpr int kTblFirstRecordTabBlock = kNameSize;                                  // 33
constexpr int kTblRecordTotal = kTblFirstRecordTabBlock + 4;                        // 37
constexpr int kTblAutoIncCounter = kTblRecordTotal + 4;                             // 41
constexpr int kTblFieldCount = kTblAutoIncCounter + 4;                              // 45
constexpr int kTblFields = kTblFieldCount + 4;                                      // 49
constexpr int kTblIndexCount = kTblFields + kMaxFields * kFieldEntrySize;           // 4177
constexpr int kTblIndexes = kTblIndexCount + 4;                                     // 4181
constexpr int kTableHeaderSize = kTblIndexes + kMaxIndexes * kIndexEntrySize + 16;  // 4821

// Record tab and index tabs: chains of blocks of 1024 items.
constexpr int kItemsPerBlock = 1024;
constexpr int kRecordTabItemSize = 4 + 1;  // data offset, deleted flag
constexpr int kRecordTabBlockSize = 4 + kItemsPerBlock * kRecordTabItemSize;  // 5124
constexpr int kIndexTabItemSize = 4 + 4;                                      // own slot, next slot
constexpr int kIndexTabBlockSize = 4 + kItemsPerBlock * kIndexTabItemSize;    // 8196
constexpr int kTabItems = 4;  // items follow the next-block offset

// Blob locator, inside a record; the data area it points to grows in granules.
constexpr int kBlobLocatorSize = 4 + 4 + 4 + 8;  // offset, stored size, capacity, zeros: 20
constexpr int kLocOffset = 0;
constexpr int kLocStoredSize = 4;
constexpr int kLocCapacity = 8;
constexpr int kBlobGranule = 64;

// Index options: bit numbers of the options byte of an index entry.
constexpr int kTiPrimaryBit = 0;
constexpr int kTiUniqueBit = 1;
constexpr int kTiDescendingBit = 2;
constexpr int kTiCaseInsensitiveBit = 3;

// Index-tab "next" of the last record of a chain.
constexpr std::int32_t kEndOfChain = -1;
// Key field list terminator in an index entry.
constexpr std::int32_t kEndOfKey = -1;

// Rollback journal beside the database (FORMAT.md, "Rollback journal").
constexpr char kJournalSignature[] = "TalcJrnl";  // 8 characters, no zero byte
constexpr int kJournalSignatureSize = 8;
constexpr std::uint32_t kJournalVersion = 1;  // stored in files; never renumber
constexpr int kJournalVersionAt = 8;
constexpr int kJournalNonceAt = 12;
constexpr int kJournalSizeAt = 16;
constexpr int kJournalHeaderCheckAt = 28;                      // CRC-32 of bytes 0 to 27
constexpr int kJournalHeaderSize = kJournalHeaderCheckAt + 4;  // 32
constexpr int kJournalRecordHead = 8 + 4;            // offset, count; bytes, CRC-32 follow
constexpr std::int64_t kJournalRecordLimit = 65536;  // bytes of one record at most

static_assert(kFileHeaderSize == 12);
static_assert(sizeof kJournalSignature == kJournalSignatureSize + 1 && kJournalHeaderSize == 32);
static_assert(kExtensionSize == 84 && kExtensionSize <= kHeaderGapSize);
static_assert(sizeof(kExtSignature) == kExtSignatureSize + 1);
static_assert(sizeof(kKeySignature) == kKeySignatureSize + 1);
static_assert(kKeyRecordOffset == 96 && kKeyRecordSize == 72);
static_assert(kKeyRecordOffset + kKeyRecordSize <= kExtensionOffset + kHeaderGapSize);
static_assert(kOptionsOffset == 2317 && kOptionsSize == 472);
static_assert(kOptChangeCount == 456 && kChangeFileOffset == 2773);
static_assert(sizeof kChangeSignature == kChangeSignatureSize);
static_assert(kDirectoryOffset == 2789 && kDirectorySize == 1032);
static_assert(kFixedPartSize == 3821);
static_assert(kTblIndexCount == 4177 && kTableHeaderSize == 4821);
static_assert(kFieldEntrySize == 43 && kIndexEntrySize == 78);
static_assert(kRecordTabBlockSize == 5124 && kIndexTabBlockSize == 8196);

}  // namespace talcdb::layout
