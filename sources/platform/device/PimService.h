// The device's object-store volume \pim.vol as a device-wide service, so that
// every process of the device and the tools see one store and every change
// reaches every watcher. The volume holds databases of records; a record is
// a list of typed properties. Databases and records take object ids from one
// counter that never gives 0 and never gives an id twice, and records keep
// their creation order, which is the order of their ids.
//
// Items are the contacts object model's view of the same records: an item
// of the contacts or the appointments database carries its item number in
// property 0x1000 (a record id property), taken from a counter of its own.
// Saving an item whose categories name a category the categories database
// lacks creates it first, so its creation is announced before the item's
// change. The service logs every item write, for tests and tools.
//
// Results are ERROR_SUCCESS or a Win32 error code.
#pragma once

#include "platform/base/types.h"
#include "platform/objectstore/dbnotify.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One property: its id (the property's number in the high word, its type in
// the low word) and its value: a number (the integer types, bool, FILETIME,
// record ids), text (strings) or bytes (blobs and streams).
struct PimProperty {
    DWORD id = 0;
    uint64_t number = 0;
    std::u16string text;
    std::vector<uint8_t> bytes;
};

using PimProperties = std::vector<PimProperty>;

struct PimDatabase {
    CEOID oid = 0;
    std::u16string name;
    DWORD type = 0;
};

struct PimRecord {
    CEOID oid = 0;
    CEOID database = 0;
    PimProperties properties;
};

// One change as a watcher hears it: DB_CEOID_CREATED, DB_CEOID_CHANGED or
// DB_CEOID_RECORD_DELETED, the record and its database.
struct PimChange {
    DWORD type = 0;
    CEOID oid = 0;
    CEOID parent = 0;
};

// Runs with the service's lock held: it must only queue or post the change.
using PimChangeSink = std::function<void(const PimChange& change)>;

// What the object model reads of an item most often, without the rest of
// its record: the item's type and record, its categories and notes as a
// whole read gives them (only those the record holds), and how many bytes
// its picture holds (0 for none).
struct PimItemSummary {
    DWORD itemType = 0;
    CEOID oid = 0;
    PimProperties texts;
    uint32_t pictureBytes = 0;
};

// One record of a batch read: the record as a raw read gives it, or the
// error that read would give; for the record that FindItem finds for its
// item number, that item (0 for none) and its summary.
struct PimRecordRead {
    CEOID oid = 0;
    DWORD status = 0;
    PimRecord record;
    DWORD item = 0;
    PimItemSummary summary;
};

// One item's picture as a bulk read gives it: the bytes a whole read of the
// item's record holds (none for an item without a picture), or the error
// finding or reading the item gives.
struct PimPicture {
    DWORD item = 0;
    DWORD status = 0;
    std::vector<uint8_t> bytes;
};

// About as many bytes as one answer of a bulk read holds, so that it stays
// well within a frame; a single larger record or picture still comes alone.
inline constexpr size_t kPimAnswerBytes = 1 << 20;

// What a test or tool can make fail: mounting the volume, opening one
// database, reading one record.
enum class PimFault : uint8_t { Mount = 1, OpenDatabase, ReadRecord };

// How a record is read: as the object store gives it to a program (with the
// read faults and the text limit, and streams without their bytes, which a
// program opens through the object model), or whole, as the object model
// reads it.
enum class PimRead : uint8_t { Raw = 1, Whole };

// One write the object model (or a tool, through the same code) was asked
// for: the item number and the properties, in the order they were given.
struct PimWrite {
    DWORD item = 0;
    PimProperties properties;
};

class PimService {
public:
    virtual ~PimService() = default;

    virtual DWORD Mount() = 0;
    // Every database, in walk order.
    virtual DWORD Databases(std::vector<PimDatabase>& databases) = 0;
    virtual DWORD OpenDatabase(CEOID database) = 0;
    // The record that a seek of this mode (CEDB_SEEK_CEOID, _BEGINNING or
    // _CURRENT) and value reaches from the current record (0 for none);
    // ERROR_NOT_FOUND when there is none.
    virtual DWORD Seek(CEOID database, CEOID current, DWORD mode, DWORD value, CEOID& found) = 0;
    virtual DWORD ReadRecord(CEOID oid, PimRead form, PimRecord& record) = 0;
    // How many records the database holds: as many as a walk from its first
    // record seeks, in one answer.
    virtual DWORD RecordCount(CEOID database, DWORD& count) = 0;
    // The records that follow after (0: from the first) in walk order, at
    // most limit of them (fewer when they are large, but at least one), each
    // read as ReadRecord's raw form reads it, in one answer; none past the
    // last record.
    virtual DWORD ReadRecords(CEOID database, CEOID after, DWORD limit,
                              std::vector<PimRecordRead>& reads) = 0;
    // A number that moves at each change of the database this process
    // hears of or makes, and at each fault or limit it sets, so that what a
    // batch read may be known to be past; asks the service nothing.
    virtual uint64_t Changes(CEOID database) = 0;
    virtual DWORD CreateDatabase(std::u16string_view name, DWORD type, CEOID& database) = 0;
    // Creates a record (oid 0, which then names it) or sets the properties
    // given on an existing one, keeping the others.
    virtual DWORD WriteRecord(CEOID database, CEOID& oid, const PimProperties& properties) = 0;
    virtual DWORD DeleteRecord(CEOID oid) = 0;
    // watch is the caller's own number for it.
    virtual DWORD Watch(DWORD watch, CEOID database, PimChangeSink sink) = 0;
    virtual DWORD Unwatch(DWORD watch) = 0;

    // The item's type and record; ERROR_FILE_NOT_FOUND for an unknown item.
    virtual DWORD FindItem(DWORD item, DWORD& itemType, CEOID& oid) = 0;
    // FindItem's answer with the item's summary; its errors.
    virtual DWORD ItemSummary(DWORD item, PimItemSummary& summary) = 0;
    // The pictures of the items, in the order asked, in one answer: as many
    // as kPimAnswerBytes holds, but at least the first; the caller asks again
    // for those left out.
    virtual DWORD ReadPictures(const std::vector<DWORD>& items, std::vector<PimPicture>& pictures) = 0;
    // Saves an item of the contacts (itemType 2) or appointments (1)
    // database: a new one (item 0, which then names it) or the properties
    // given on an existing one.
    virtual DWORD SaveItem(DWORD itemType, DWORD& item, CEOID& oid, const PimProperties& properties) = 0;
    virtual DWORD DeleteItem(DWORD item) = 0;
    virtual DWORD ItemCount(DWORD itemType, DWORD& count) = 0;
    virtual DWORD Writes(std::vector<PimWrite>& writes) = 0;
    // A category of the categories database, with the next category id;
    // ERROR_ALREADY_EXISTS when one has the name.
    virtual DWORD AddCategory(std::u16string_view name, CEOID& oid) = 0;

    virtual DWORD SetFault(PimFault fault, CEOID oid, bool failing) = 0;
    // Raw reads cut the categories and notes texts to this many characters;
    // 0 leaves them whole.
    virtual DWORD SetTextLimit(DWORD characters) = 0;
    // What the appointment editor answers.
    virtual DWORD SetEditorAnswer(DWORD answer) = 0;
    virtual DWORD EditorAnswer(DWORD& answer) = 0;
};

} // namespace platform
