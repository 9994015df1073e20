/*
 * KindValues keeps a control's own property values in slots indexed by own index, each with a
 * field type and a present flag; the layout's fields supply typed defaults, and its unstored
 * properties get typed, present slots with no default. ReadKindBlock starts from those defaults
 * and overwrites them from a versioned byte block in layout order, and WriteKindBlock writes the
 * same order back at the latest version. Store and Load translate between the run time's OwnValue
 * and a slot by the slot's type. The remaining helpers build a kind's property type list and turn
 * stored data into a font or a colour.
 */
#include "runtime/kinds/kind_block.h"

#include <algorithm>
#include <cstdio>

#include "runtime/byte_reader.h"

namespace pelmora {

// Gaps between own indices become slots that are not present, so Find returns null for them and
// every getter and setter treats them as absent.
KindValues::KindValues(const BlockLayout& layout) {
  auto place = [this](std::int32_t ownIndex) -> Slot& {
    auto index = static_cast<std::size_t>(ownIndex);
    // The vector only grows. Two entries with the same own index share one slot, and the later
    // entry's type and default win.
    if (slots_.size() <= index) slots_.resize(index + 1);
    return slots_[index];
  };
  for (const BlockField& field : layout.fields) {
    Slot& slot = place(field.ownIndex);
    slot.type = field.type;
    slot.present = true;
    // Logical defaults are kept as 0 or 1, so a default of 5 is stored as 1.
    slot.number = field.type == FieldType::Logical ? (field.defaultNumber != 0 ? 1u : 0u)
                                                    : field.defaultNumber;
    slot.bytes.assign(field.defaultText);
  }
  for (const UnstoredProperty& property : layout.unstored) {
    Slot& slot = place(property.ownIndex);
    slot.type = property.type;
    slot.present = true;
  }
}

namespace {
// The present slot of an own index, for the const and the writable lookup alike.
template <typename Slots>
auto* PresentSlot(Slots& slots, std::int32_t ownIndex) {
  using SlotPointer = decltype(&slots[0]);
  // A negative or too-large index gives a null pointer of the matching constness instead of an
  // out-of-range access.
  if (ownIndex < 0 || static_cast<std::size_t>(ownIndex) >= slots.size()) return SlotPointer{};
  auto& slot = slots[static_cast<std::size_t>(ownIndex)];
  return slot.present ? &slot : SlotPointer{};
}
}  // namespace

const KindValues::Slot* KindValues::Find(std::int32_t ownIndex) const {
  return PresentSlot(slots_, ownIndex);
}

KindValues::Slot* KindValues::Find(std::int32_t ownIndex) { return PresentSlot(slots_, ownIndex); }

std::uint32_t KindValues::Number(std::int32_t ownIndex) const {
  const Slot* slot = Find(ownIndex);
  return slot ? slot->number : 0;
}

const std::string& KindValues::Text(std::int32_t ownIndex) const {
  // A static empty string lets an absent index return a reference that stays valid.
  static const std::string kNone;
  const Slot* slot = Find(ownIndex);
  return slot ? slot->bytes : kNone;
}

// The span views the slot's own string, so it is only valid until that slot's bytes change.
std::span<const std::uint8_t> KindValues::Data(std::int32_t ownIndex) const {
  const std::string& bytes = Text(ownIndex);
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Values are narrowed to the slot's type: a Logical slot keeps 0 or 1, and a Number16 slot keeps
// the low 16 bits, so 0x12345 becomes 0x2345. An absent index is ignored.
void KindValues::SetNumber(std::int32_t ownIndex, std::uint32_t value) {
  Slot* slot = Find(ownIndex);
  if (!slot) return;
  switch (slot->type) {
    case FieldType::Logical: slot->number = value != 0 ? 1u : 0u; break;
    case FieldType::Number16: slot->number = value & 0xFFFFu; break;
    default: slot->number = value; break;
  }
}

void KindValues::SetText(std::int32_t ownIndex, std::string_view text) {
  if (Slot* slot = Find(ownIndex)) slot->bytes.assign(text);
}

void KindValues::SetData(std::int32_t ownIndex, std::span<const std::uint8_t> data) {
  if (Slot* slot = Find(ownIndex)) slot->bytes.assign(data.begin(), data.end());
}

std::optional<FieldType> KindValues::TypeOf(std::int32_t ownIndex) const {
  const Slot* slot = Find(ownIndex);
  if (!slot) return std::nullopt;
  return slot->type;
}

// The result is false only for an index with no present slot. A refused font still returns true,
// so the caller counts the write as handled.
bool KindValues::Store(std::int32_t ownIndex, const OwnValue& value) {
  auto type = TypeOf(ownIndex);
  if (!type) return false;
  switch (*type) {
    case FieldType::Text:
      // A null text or null byte pointer clears the value to empty.
      SetText(ownIndex, value.text ? std::string_view(value.text) : std::string_view());
      break;
    case FieldType::Data:
      SetData(ownIndex, value.bytes ? std::span<const std::uint8_t>(value.bytes, value.byteCount)
                                    : std::span<const std::uint8_t>());
      break;
    case FieldType::Font:
      // A font arrives as a whole record only; a value in parts (two words) would leave the
      // font half-made, so the current font stays.
      if (value.bytes == nullptr) {
        std::fprintf(stderr, "pelmora: fonts can only be written as a whole font record\n");
        return true;
      }
      SetData(ownIndex, std::span<const std::uint8_t>(value.bytes, value.byteCount));
      break;
    default:
      // Every other type takes only the low word, narrowed by SetNumber.
      SetNumber(ownIndex, value.low);
      break;
  }
  return true;
}

// The text and byte pointers point into this slot's storage. They stay valid only until the slot
// is next written, and Load sets no other member of the value.
bool KindValues::Load(std::int32_t ownIndex, OwnValue& value) const {
  const Slot* slot = Find(ownIndex);
  if (!slot) return false;
  switch (slot->type) {
    case FieldType::Text:
      value.text = slot->bytes.c_str();
      break;
    case FieldType::Data:
    case FieldType::Font:
      value.bytes = reinterpret_cast<const std::uint8_t*>(slot->bytes.data());
      value.byteCount = static_cast<std::uint32_t>(slot->bytes.size());
      break;
    default:
      value.low = slot->number;
      break;
  }
  return true;
}

std::optional<KindValues> ReadKindBlock(const BlockLayout& layout,
                                        std::span<const std::uint8_t> block) {
  KindValues values(layout);
  // An empty block is not an error: every field keeps its layout default.
  if (block.empty()) return values;
  ByteReader reader(block);
  std::uint32_t version = reader.U32();
  // A block from a newer version than the layout knows is rejected outright.
  if (reader.Failed() || version > layout.latestVersion) return std::nullopt;
  for (const BlockField& field : layout.fields) {
    // Fields added after the block's version keep their defaults. For example, a version 1 block
    // skips any field whose sinceVersion is 2.
    if (version < field.sinceVersion) continue;
    switch (field.type) {
      case FieldType::Number:
      case FieldType::Logical:
        values.SetNumber(field.ownIndex, reader.U32());
        break;
      case FieldType::Number16:
        values.SetNumber(field.ownIndex, reader.U16());
        break;
      case FieldType::Text: {
        auto bytes = reader.CountedBytes();
        values.SetText(field.ownIndex,
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        break;
      }
      case FieldType::Data:
      case FieldType::Font:
        values.SetData(field.ownIndex, reader.CountedBytes());
        break;
    }
    // A short or damaged block fails as a whole instead of leaving fields partly read. Bytes left
    // after the last field are not checked.
    if (reader.Failed()) return std::nullopt;
  }
  return values;
}

// Every field is written, whatever its sinceVersion, under the latest version number, so
// ReadKindBlock reads every field of the result back.
std::vector<std::uint8_t> WriteKindBlock(const BlockLayout& layout, const KindValues& values) {
  ByteWriter writer;
  writer.U32(layout.latestVersion);
  for (const BlockField& field : layout.fields) {
    switch (field.type) {
      case FieldType::Number:
      case FieldType::Logical:
        writer.U32(values.Number(field.ownIndex));
        break;
      case FieldType::Number16:
        writer.U16(static_cast<std::uint16_t>(values.Number(field.ownIndex)));
        break;
      case FieldType::Text:
      case FieldType::Data:
      case FieldType::Font:
        writer.CountedBytes(values.Data(field.ownIndex));
        break;
    }
  }
  return writer.Take();
}

// The eight common property types come first, so an own property's position in the result equals
// its property number, starting at 8.
std::vector<PropertyType> CommonPropertyTypesThen(std::span<const PropertyType> own) {
  std::vector<PropertyType> types = {
      PropertyType::Integer, PropertyType::Integer, PropertyType::Integer,
      PropertyType::Integer, PropertyType::Text,    PropertyType::Logical,
      PropertyType::Logical, PropertyType::MousePointer,
  };
  types.insert(types.end(), own.begin(), own.end());
  return types;
}

platform::FontSpec FontFromData(std::span<const std::uint8_t> data) {
  platform::FontSpec font;
  constexpr std::size_t kFontRecordSize = 60;
  // Only a record of exactly this size is used. Any other size, including empty, gives a default
  // FontSpec.
  if (data.size() == kFontRecordSize) {
    std::array<std::uint8_t, kFontRecordSize> record{};
    std::copy(data.begin(), data.end(), record.begin());
    font.logFont = record;
  }
  return font;
}

platform::Colour ResolveColour(std::uint32_t stored) {
  // The face colour marker is replaced by the platform's current face colour; any other value is
  // used as the colour itself.
  return stored == kFaceColourMarker ? platform::FaceColour() : stored;
}

}  // namespace pelmora
