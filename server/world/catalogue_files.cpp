// Loading and writing the catalogue files and the message of the day.
#include "server/world/catalogue_files.h"

#include "common/atomic_file.h"
#include "common/program_folder.h"
#include "server/world/ini_fields.h"
#include "server/world/table_resets.h"

namespace {

// Moves the class, item, NPC, shop and spell tables between memory and INI files, one numbered
// section for each entry. A Format struct describes a catalogue, and the templates do the reading
// and writing by passing a reader or a writer to its Keys. Loading first creates a missing file
// from the table in memory, then fills the table from the file. Classes have their own loader and
// writer because their number comes from the file. The message of the day is a single key in its
// own file.
constexpr char ClassFile[] = "data/classes.ini";
constexpr char MotdFile[] = "data/motd.ini";

// Each catalogue's file, section word, number forms and keys in file order.
struct ClassFormat {
    // This format has no File and no Table, so it works with ReadEntry and PutEntry but not with
    // EnsureFile, WriteEntries or LoadTable, which need both.
    static constexpr char Word[] = "CLASS";
    static constexpr NumberForm Form = NumberForm::Blanked;
    static constexpr NumberReading Reading = NumberReading::Value;
    template <typename Entry, typename Fields>
    static void Keys(Entry& e, Fields& f) {
        f.Text("Name", e.Name);
        // Sprite names its own reading, Strict, where the other numbers of a class use the
        // format's Value. The writer is handed the same argument, so it has to accept it too.
        f.Number("Sprite", e.Sprite, NumberReading::Strict);
        f.Number("STR", e.STR);
        f.Number("DEF", e.DEF);
        f.Number("SPEED", e.SPEED);
        f.Number("MAGI", e.MAGI);
    }
};

struct ItemFormat {
    static constexpr char File[] = "data/items.ini";
    static constexpr char Word[] = "ITEM";
    static constexpr NumberForm Form = NumberForm::Plain;
    static constexpr NumberReading Reading = NumberReading::Value;
    // Returns the global table itself by reference, so LoadTable fills it in place and
    // WriteEntries saves its current state.
    static auto& Table() { return Items; }
    template <typename Entry, typename Fields>
    static void Keys(Entry& e, Fields& f) {
        f.Text("Name", e.Name);
        f.Number("Pic", e.Pic);
        f.Number("Type", e.Type);
        f.Number("Data1", e.Data1);
        f.Number("Data2", e.Data2);
        f.Number("Data3", e.Data3);
    }
};

struct NpcFormat {
    static constexpr char File[] = "data/npcs.ini";
    static constexpr char Word[] = "NPC";
    static constexpr NumberForm Form = NumberForm::Plain;
    // Applies to all number keys of an NPC, as none of them names a reading of its own.
    static constexpr NumberReading Reading = NumberReading::Strict;
    static auto& Table() { return Npcs; }
    template <typename Entry, typename Fields>
    static void Keys(Entry& e, Fields& f) {
        f.Text("Name", e.Name);
        f.Text("AttackSay", e.AttackSay);
        f.Number("Sprite", e.Sprite);
        f.Number("SpawnSecs", e.SpawnSecs);
        f.Number("Behavior", e.Behavior);
        f.Number("Range", e.Range);
        f.Number("DropChance", e.DropChance);
        f.Number("DropItem", e.DropItem);
        f.Number("DropItemValue", e.DropItemValue);
        f.Number("STR", e.STR);
        f.Number("DEF", e.DEF);
        f.Number("SPEED", e.SPEED);
        f.Number("MAGI", e.MAGI);
    }
};

struct ShopFormat {
    static constexpr char File[] = "data/shops.ini";
    static constexpr char Word[] = "SHOP";
    static constexpr NumberForm Form = NumberForm::Plain;
    static constexpr NumberReading Reading = NumberReading::Strict;
    static auto& Table() { return Shops; }
    template <typename Entry, typename Fields>
    static void Keys(Entry& e, Fields& f) {
        f.Text("Name", e.Name);
        f.Text("JoinSay", e.JoinSay);
        f.Text("LeaveSay", e.LeaveSay);
        f.Number("FixesItems", e.FixesItems);
        for (int i = 1; i <= TradeLineCount; ++i) {
            const std::string line = NumberText(i);
            // A reference, so that values read land in the entry itself; auto makes it const when
            // the entry is being written.
            auto& trade = e.TradeItem[i];
            f.Number("GiveItem" + line, trade.GiveItem);
            f.Number("GiveValue" + line, trade.GiveValue);
            f.Number("GetItem" + line, trade.GetItem);
            f.Number("GetValue" + line, trade.GetValue);
        }
    }
};

// LevelReq has no key: it lives in memory only.
struct SpellFormat {
    static constexpr char File[] = "data/spells.ini";
    static constexpr char Word[] = "SPELL";
    static constexpr NumberForm Form = NumberForm::Plain;
    static constexpr NumberReading Reading = NumberReading::Value;
    static auto& Table() { return Spells; }
    template <typename Entry, typename Fields>
    static void Keys(Entry& e, Fields& f) {
        f.Text("Name", e.Name);
        f.Number("ClassReq", e.ClassReq);
        f.Number("Type", e.Type);
        f.Number("Data1", e.Data1);
        f.Number("Data2", e.Data2);
        f.Number("Data3", e.Data3);
    }
};

template <typename Format>
std::string SectionOf(int number) {
    // Word and number are joined without a separator: entry 12 of the items is section ITEM12.
    return Format::Word + NumberText(number);
}

template <typename Format, typename Entry>
void ReadEntry(const IniDocument& document, int number, Entry& entry) {
    IniFieldReader reader(document, SectionOf<Format>(number), Format::Reading);
    Format::Keys(entry, reader);
}

// The entry is const here, so Keys is made for a const type and a format that changed a field
// while writing would not compile.
template <typename Format, typename Entry>
void PutEntry(IniDocument& document, int number, const Entry& entry) {
    IniFieldWriter writer(document, SectionOf<Format>(number), Format::Form);
    Format::Keys(entry, writer);
}

// Loads the whole file, sets the sections first to last, both included, and saves it whole.
// Sections outside that range stay as they are in the file.
template <typename Format>
bool WriteEntries(int first, int last) {
    const auto path = PathInProgramFolder(Format::File);
    auto document = IniDocument::LoadForChange(path);
    // When the file cannot be loaded for a change, nothing is saved, so its other entries are not
    // replaced by a document that lacks them.
    if (!document) {
        return false;
    }
    for (int number = first; number <= last; ++number) {
        PutEntry<Format>(*document, number, Format::Table()[number]);
    }
    return document->Save(path);
}

template <typename Format>
bool EnsureFile() {
    // An existing file is left alone. A missing one gets entries 1 to 255 as the table holds them
    // at this moment.
    return PathExists(Format::File, false) || WriteEntries<Format>(1, 255);
}

// Every catalogue but the classes holds entries 1 to 255.
template <typename Format>
void LoadTable(const LoadProgress& progress) {
    // Must come before the load, so that a first start reads back a file with every section.
    EnsureFile<Format>();
    const IniDocument document = IniDocument::Load(PathInProgramFolder(Format::File));
    // The counter is an int: one that holds no more than 255 would wrap to 0 and the loop would
    // not end.
    for (int number = 1; number <= 255; ++number) {
        ReadEntry<Format>(document, number, Format::Table()[number]);
        // The callback may be empty; otherwise it runs once after each entry, 255 times for a
        // table.
        if (progress) {
            progress();
        }
    }
}

}  // namespace

void LoadClassTable(const LoadProgress& progress) {
    EnsureClassFile();
    const IniDocument document = IniDocument::Load(PathInProgramFolder(ClassFile));
    // Cleared before the key is read, so the count of an earlier load cannot remain, whatever the
    // read does.
    MaxClasses = 0;
    IniFieldReader init(document, "INIT", NumberReading::Value);
    init.Number("MaxClasses", MaxClasses);
    // The order matters: the count sizes the table, the reset blanks its entries, and only then
    // are they filled. Swapping the last two would wipe what was read.
    Classes.Resize(MaxClasses);
    ResetClassTable();
    // Class numbers start at 0 and include MaxClasses: a count of 2 reads CLASS0, CLASS1 and
    // CLASS2. MaxClasses is global and looked at again on each pass, so a nested reload changes
    // this bound as well.
    for (int classNum = 0; classNum <= MaxClasses; ++classNum) {
        // A reload run nested in the progress callback may have made the table smaller.
        if (!Classes.Contains(classNum)) {
            break;
        }
        ReadClassEntry(document, classNum, Classes[classNum]);
        if (progress) {
            progress();
        }
    }
}

void LoadItemTable(const LoadProgress& progress) {
    LoadTable<ItemFormat>(progress);
}
void LoadNpcTable(const LoadProgress& progress) {
    LoadTable<NpcFormat>(progress);
}
void LoadShopTable(const LoadProgress& progress) {
    LoadTable<ShopFormat>(progress);
}
void LoadSpellTable(const LoadProgress& progress) {
    LoadTable<SpellFormat>(progress);
}

bool EnsureClassFile() {
    // The same rule as EnsureFile, written out because ClassFormat has no File of its own.
    return PathExists(ClassFile, false) || WriteAllClasses();
}
bool EnsureItemFile() {
    return EnsureFile<ItemFormat>();
}
bool EnsureNpcFile() {
    return EnsureFile<NpcFormat>();
}
bool EnsureShopFile() {
    return EnsureFile<ShopFormat>();
}
bool EnsureSpellFile() {
    return EnsureFile<SpellFormat>();
}

bool WriteAllClasses() {
    const auto path = PathInProgramFolder(ClassFile);
    auto document = IniDocument::LoadForChange(path);
    if (!document) {
        return false;
    }
    for (int classNum = 0; classNum <= MaxClasses; ++classNum) {
        // A class number the table does not hold is written as a blank entry. The conditional
        // makes a temporary that lives until the call returns, so the reference parameter stays
        // valid.
        PutClassEntry(*document, classNum,
                      Classes.Contains(classNum) ? Classes[classNum] : ClassEntry{});
    }
    return document->Save(path);
}

bool WriteItemEntry(int item) {
    // A range of one. The file is still read and saved whole, so saving several entries one by one
    // costs a full rewrite for each.
    return WriteEntries<ItemFormat>(item, item);
}
bool WriteNpcEntry(int npc) {
    return WriteEntries<NpcFormat>(npc, npc);
}
bool WriteShopEntry(int shop) {
    return WriteEntries<ShopFormat>(shop, shop);
}
bool WriteSpellEntry(int spell) {
    return WriteEntries<SpellFormat>(spell, spell);
}
bool WriteAllItems() {
    return WriteEntries<ItemFormat>(1, ItemCount);
}
bool WriteAllNpcs() {
    return WriteEntries<NpcFormat>(1, NpcCount);
}
bool WriteAllShops() {
    return WriteEntries<ShopFormat>(1, ShopCount);
}
bool WriteAllSpells() {
    return WriteEntries<SpellFormat>(1, SpellCount);
}

std::vector<std::filesystem::path> DataFilePaths() {
    std::vector<std::filesystem::path> paths;
    // Nothing ties this list to the Format structs: a new catalogue has to be added here by hand.
    for (const char* file : {ClassFile, ItemFormat::File, NpcFormat::File, ShopFormat::File,
                             SpellFormat::File, MotdFile}) {
        paths.push_back(PathInProgramFolder(file));
    }
    return paths;
}

// Read from the file at each call and not kept in memory, so a changed message shows the next time
// it is asked for.
std::string ReadMotd() {
    return ReadIniValue(PathInProgramFolder(MotdFile), "MOTD", "Msg");
}

bool WriteMotd(std::string_view text) {
    return WriteIniValue(PathInProgramFolder(MotdFile), "MOTD", "Msg", text);
}

// This and the functions below work on a document and an entry of the caller's choice; they touch
// neither the disk nor the global tables.
void ReadClassEntry(const IniDocument& document, int classNum, ClassEntry& entry) {
    ReadEntry<ClassFormat>(document, classNum, entry);
}
void ReadItemEntry(const IniDocument& document, int item, ItemEntry& entry) {
    ReadEntry<ItemFormat>(document, item, entry);
}
void ReadNpcEntry(const IniDocument& document, int npc, NpcEntry& entry) {
    ReadEntry<NpcFormat>(document, npc, entry);
}
void ReadShopEntry(const IniDocument& document, int shop, ShopEntry& entry) {
    ReadEntry<ShopFormat>(document, shop, entry);
}
void ReadSpellEntry(const IniDocument& document, int spell, SpellEntry& entry) {
    ReadEntry<SpellFormat>(document, spell, entry);
}
// Sets the keys in the document only; the caller has to save it for the change to reach a file.
void PutClassEntry(IniDocument& document, int classNum, const ClassEntry& entry) {
    PutEntry<ClassFormat>(document, classNum, entry);
}
void PutItemEntry(IniDocument& document, int item, const ItemEntry& entry) {
    PutEntry<ItemFormat>(document, item, entry);
}
void PutNpcEntry(IniDocument& document, int npc, const NpcEntry& entry) {
    PutEntry<NpcFormat>(document, npc, entry);
}
void PutShopEntry(IniDocument& document, int shop, const ShopEntry& entry) {
    PutEntry<ShopFormat>(document, shop, entry);
}
// LevelReq is not put, so an entry read back from the document keeps the LevelReq it had before.
void PutSpellEntry(IniDocument& document, int spell, const SpellEntry& entry) {
    PutEntry<SpellFormat>(document, spell, entry);
}
