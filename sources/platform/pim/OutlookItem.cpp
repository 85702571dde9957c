/*
 * Reads and changes one contact or appointment by laying unsaved properties over its stored
 * record. Setters put values into pending_, readers merge pending_ over what the volume gives, and
 * Save writes pending_ and empties it. One mutex guards item_ and pending_: the public methods
 * that use them lock it, while the private Current and Set count on it being held, since a
 * std::mutex cannot be locked twice by one thread. The picture also travels through a stream,
 * which comes back to Picture and SetPicture.
 */
#include "platform/pim/OutlookItem.h"

#include "platform/base/errors.h"
#include "platform/device/CategoryText.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/kernel/ProcessHeap.h"
#include "platform/kernel/time.h"
#include "platform/objectstore/PropertyBuffer.h"
#include "platform/oleaut/oleaut.h"
#include "platform/pim/PictureStream.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace platform {

namespace {

// Converts a caller's value to the form the item keeps; an empty result makes the whole SetProps
// call fail. Texts and blobs are copied, so the caller's memory is not needed afterwards.
std::optional<PimProperty> FromValue(const CEPROPVAL& value)
{
    PimProperty property{.id = value.propid};
    switch (PropertyType(value.propid)) {
    case CEVT_I2:
        // The cast to the unsigned type of the same width keeps the sign from spreading into the
        // wider number: an iVal of -1 is kept as 65535.
        property.number = uint16_t(value.val.iVal);
        break;
    case CEVT_I4:
        property.number = uint32_t(value.val.lVal);
        break;
    case CEVT_BOOL:
        property.number = value.val.boolVal ? 1 : 0;
        break;
    case CEVT_UI4:
    case CEVT_RECID:
        property.number = value.val.ulVal;
        break;
    case CEVT_FILETIME:
        property.number = FileTimeToU64(value.val.filetime);
        break;
    case CEVT_LPWSTR:
        if (value.val.lpwstr)
            property.text = value.val.lpwstr;
        break;
    case CEVT_BLOB:
        // An empty blob may come with a null pointer, but a length without bytes is refused.
        if (value.val.blob.dwCount && !value.val.blob.lpb)
            return std::nullopt;
        property.bytes.assign(value.val.blob.lpb, value.val.blob.lpb + value.val.blob.dwCount);
        break;
    case CEVT_R8: {
        SYSTEMTIME time{};
        FILETIME file{};
        if (!VariantTimeToSystemTime(value.val.dblVal, &time) || !SystemTimeToFileTime(&time, &file))
            return std::nullopt;
        // The id takes the FILETIME type along with the value, because lookups compare whole ids,
        // type included.
        property.id = PropertyId(PropertyNumber(value.propid), CEVT_FILETIME);
        property.number = FileTimeToU64(file);
        break;
    }
    default:
        // A stream is written through OpenProperty.
        return std::nullopt;
    }
    return property;
}

// Replaces the property of the same id or appends a new one, so merging never adds a second entry
// for an id.
void Merge(PimProperties& into, PimProperty property)
{
    const auto found = std::ranges::find(into, property.id, &PimProperty::id);
    if (found == into.end())
        into.push_back(std::move(property));
    else
        *found = std::move(property);
}

const PimProperty* FindProperty(const PimProperties& properties, DWORD id)
{
    const auto found = std::ranges::find(properties, id, &PimProperty::id);
    return found == properties.end() ? nullptr : &*found;
}

// A null heap handle stands for the process heap too.
bool IsProcessHeap(HANDLE heap)
{
    return heap == 0 || heap == ProcessHeap::kHandle;
}

} // namespace

PimProperties OutlookItem::Current()
{
    PimRecord record;
    DWORD type = 0;
    CEOID oid = 0;
    // For a new item, or an id the volume no longer finds, the record stays empty and the answer
    // is the pending properties alone.
    if (item_ != 0 && volume_->FindItem(item_, type, oid) == ERROR_SUCCESS)
        volume_->ReadRecord(oid, PimRead::Whole, record);
    for (const PimProperty& property : pending_)
        Merge(record.properties, property);
    return record.properties;
}

PimProperties OutlookItem::Current(std::span<const DWORD> wanted)
{
    const auto summarised = [](DWORD id) {
        return id == kCategoriesProperty || id == kNotesProperty || id == kPictureProperty;
    };
    // One wanted id outside these three is enough to need the whole record.
    if (item_ == 0 || !std::ranges::all_of(wanted, summarised))
        return Current();
    PimItemSummary summary;
    volume_->ItemSummary(item_, summary);
    // A picture's bytes come with the whole record alone.
    if (summary.pictureBytes != 0 && std::ranges::find(wanted, kPictureProperty) != wanted.end())
        return Current();
    PimProperties properties = std::move(summary.texts);
    // Merged last, so that an unsaved value wins over the summary's.
    for (const PimProperty& property : pending_)
        Merge(properties, property);
    return properties;
}

void OutlookItem::Set(PimProperty property)
{
    Merge(pending_, std::move(property));
}

// Answers one value for each id asked, with texts and blobs packed into the same block. With
// CEDB_ALLOWREALLOC a null or short block is allocated or grown on the process heap. Without it
// the caller gets the needed size and ERROR_INSUFFICIENT_BUFFER, and can call again with a larger
// buffer.
HRESULT OutlookItem::GetProps(const CEPROPID* ids, ULONG flags, WORD count, CEPROPVAL** values, ULONG* size,
                              HANDLE heap)
{
    if (!ids || !values || !size)
        return E_POINTER;
    if (count == 0 || (flags & ~CEDB_ALLOWREALLOC) || !IsProcessHeap(heap))
        return E_INVALIDARG;
    std::lock_guard guard(mutex_);
    const PimProperties current = Current(std::span(ids, count));
    PimProperties answer;
    std::vector<bool> missing;
    for (WORD i = 0; i < count; ++i) {
        const PimProperty* found = FindProperty(current, ids[i]);
        // A property the item lacks still takes its place, with its id only, so that value i
        // always answers ids[i].
        answer.push_back(found ? *found : PimProperty{.id = ids[i]});
        missing.push_back(!found);
    }
    const size_t needed = PackedPropertiesSize(answer);
    if (needed == SIZE_MAX)
        return E_OUTOFMEMORY;
    if (!*values || *size < needed) {
        if (!(flags & CEDB_ALLOWREALLOC)) {
            *size = ULONG(needed);
            return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
        }
        void* block = *values ? ProcessHeap::Reallocate(*values, needed) : ProcessHeap::Allocate(needed);
        // When growing fails and the heap gives the old block a size of 0, the caller's pointer is
        // blamed rather than the memory. *values is not touched on failure, so the caller still
        // has its old block.
        if (!block)
            return *values && ProcessHeap::Size(*values) == 0 ? E_INVALIDARG : E_OUTOFMEMORY;
        *values = static_cast<CEPROPVAL*>(block);
        *size = ULONG(needed);
    }
    auto* buffer = reinterpret_cast<BYTE*>(*values);
    PackProperties(answer, buffer);
    for (size_t i = 0; i < answer.size(); ++i) {
        if (!missing[i])
            continue;
        CEPROPVAL value{};
        // The values stand at the front of the block, entry i at i * sizeof value. Copying one out
        // and back works whatever the alignment of the caller's buffer.
        std::memcpy(&value, buffer + i * sizeof value, sizeof value);
        value.wFlags |= CEDB_PROPNOTFOUND;
        // A missing property must carry no number or pointer left from packing.
        value.val = {};
        std::memcpy(buffer + i * sizeof value, &value, sizeof value);
    }
    return S_OK;
}

HRESULT OutlookItem::SetProps(ULONG, WORD count, CEPROPVAL* values)
{
    if (count != 0 && !values)
        return E_POINTER;
    // Every value is converted before the first is set, so a bad one leaves the item unchanged.
    // When an id comes twice, the later value wins.
    PimProperties properties;
    for (WORD i = 0; i < count; ++i) {
        auto property = FromValue(values[i]);
        if (!property)
            return E_INVALIDARG;
        properties.push_back(std::move(*property));
    }
    std::lock_guard guard(mutex_);
    for (PimProperty& property : properties)
        Set(std::move(property));
    return S_OK;
}

HRESULT OutlookItem::Save()
{
    std::lock_guard guard(mutex_);
    // The volume works on a copy of the id, which comes back filled in for a new item. item_ and
    // pending_ change only after success, so a failed save keeps its changes and can be repeated.
    DWORD item = item_;
    CEOID oid = 0;
    if (const DWORD status = volume_->SaveItem(itemType_, item, oid, pending_); status != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(status);
    item_ = item;
    pending_.clear();
    return S_OK;
}

HRESULT OutlookItem::Delete()
{
    std::lock_guard guard(mutex_);
    // Unsaved changes are dropped whether or not the volume then deletes the record; for a new
    // item nothing more is needed.
    pending_.clear();
    if (item_ == 0)
        return S_OK;
    if (const DWORD status = volume_->DeleteItem(item_); status != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(status);
    // The object counts as new again, so a later Save passes id 0.
    item_ = 0;
    return S_OK;
}

HRESULT OutlookItem::AddCategory(LPCWSTR category)
{
    if (!category || !*category)
        return E_INVALIDARG;
    std::lock_guard guard(mutex_);
    const PimProperties current = Current();
    const PimProperty* text = FindProperty(current, kCategoriesProperty);
    std::vector<std::u16string> names = SplitCategories(text ? text->text : u"");
    // The comparison is exact, including case. A name already there changes nothing and gives
    // S_FALSE.
    if (std::ranges::find(names, std::u16string_view(category)) != names.end())
        return S_FALSE;
    names.emplace_back(category);
    Set({.id = kCategoriesProperty, .text = JoinCategories(names)});
    return S_OK;
}

HRESULT OutlookItem::RemoveCategory(LPCWSTR category)
{
    if (!category)
        return E_INVALIDARG;
    std::lock_guard guard(mutex_);
    const PimProperties current = Current();
    const PimProperty* text = FindProperty(current, kCategoriesProperty);
    std::vector<std::u16string> names = SplitCategories(text ? text->text : u"");
    // std::erase takes out every equal name and returns how many went. With 0 nothing becomes
    // pending, so the next save is not given an unchanged list.
    if (std::erase(names, std::u16string(category)) == 0)
        return S_FALSE;
    Set({.id = kCategoriesProperty, .text = JoinCategories(names)});
    return S_OK;
}

HRESULT OutlookItem::OpenProperty(CEPROPID id, DWORD access, IStream** stream)
{
    if (!stream)
        return E_POINTER;
    *stream = nullptr;
    if (id != kPictureProperty || (access != STGM_READ && access != STGM_READWRITE))
        return E_INVALIDARG;
    const PictureAccess opened = access == STGM_READ ? PictureAccess::Read : PictureAccess::ReadWrite;
    // A saved picture's size is in the item's summary, which a process may
    // know without asking: its bytes are read once the stream is read, so
    // that asking whether an item has a picture costs no read of it.
    std::vector<uint8_t> bytes;
    // Stays 0 unless the picture has to come from the record. A picture set since the last save
    // goes first, even an empty one, and then the stream starts from bytes.
    uint32_t saved = 0;
    {
        std::lock_guard guard(mutex_);
        PimItemSummary summary;
        if (const PimProperty* set = FindProperty(pending_, kPictureProperty))
            bytes = set->bytes;
        else if (item_ != 0 && volume_->ItemSummary(item_, summary) == ERROR_SUCCESS)
            saved = summary.pictureBytes;
    }
    *stream = saved != 0 ? new PictureStream(this, saved, opened) : new PictureStream(this, bytes, opened);
    return S_OK;
}

// The bytes are only pending until Save. An empty vector is kept as well and hides the saved
// picture from later reads.
void OutlookItem::SetPicture(std::vector<uint8_t> bytes)
{
    std::lock_guard guard(mutex_);
    Set({.id = kPictureProperty, .bytes = std::move(bytes)});
}

std::vector<uint8_t> OutlookItem::Picture()
{
    std::lock_guard guard(mutex_);
    if (const PimProperty* set = FindProperty(pending_, kPictureProperty))
        return set->bytes;
    // The picture alone, which a process walking its items' pictures may
    // have read ahead.
    std::vector<PimPicture> pictures;
    // A new item, a failed read and an item without a picture all give empty bytes.
    if (item_ == 0 || volume_->ReadPictures({item_}, pictures) != ERROR_SUCCESS || pictures.empty())
        return {};
    return std::move(pictures.front().bytes);
}

HRESULT OutlookItem::get_Oid(LONG* id)
{
    if (!id)
        return E_POINTER;
    // The id is 0 before the first save and again after Delete.
    std::lock_guard guard(mutex_);
    *id = LONG(item_);
    return S_OK;
}

HRESULT OutlookItem::Display(HWND)
{
    // The volume supplies the result, whose bits are returned unchanged as the HRESULT; E_FAIL is
    // used when it cannot give one.
    DWORD answer = 0;
    if (volume_->EditorAnswer(answer) != ERROR_SUCCESS)
        return E_FAIL;
    return HRESULT(answer);
}

} // namespace platform
