// Reading request fields: numbers of each width, texts, the login's real numbers, and the
// catalogue saves' fields one by one.
#include "server/logic/request_fields.h"

#include <optional>
#include <string>

#include "common/wire.h"
#include "server/logic/entry_edits.h"

#include <gtest/gtest.h>

namespace {

// Every piece, the last included, is followed by a separator, so a joined message always splits
// into one more piece than was given. Join({"x", "5"}) yields piece 0 "x", piece 1 "5" and an
// empty piece 2.
std::string Join(const std::vector<std::string>& pieces) {
    std::string text;
    for (const std::string& piece : pieces) {
        text.append(piece);
        text.push_back(FieldSeparator);
    }
    return text;
}

// Piece 0 is the message's name, so the number under test is piece 1. Exact halves go to the even
// neighbour (2.5 gives 2, 3.5 gives 4), while 2.51 is past the half and gives 3.
TEST(RequestFields, NumberFieldIsTheLeadingNumberRoundedHalfToEven) {
    struct Case {
        const char* piece;
        Long value;
    };
    for (const Case c :
         {Case{"2.5", 2}, Case{"3.5", 4}, Case{"12abc", 12}, Case{"abc", 0}, Case{"", 0},
          Case{"  7", 7}, Case{"-5", -5}, Case{"2.51", 3}, Case{"+3", 3}, Case{".5", 0}}) {
        SCOPED_TRACE(c.piece);
        const RequestFields fields(Join({"x", c.piece}));
        // The read gives an optional, so this also demands that a value is present: "abc" and ""
        // must read as 0, not as missing.
        EXPECT_EQ(fields.Number<Long>(1), c.value);
    }
}

// The range is checked after rounding: 254.5 becomes 254 and fits a Byte, while 255.5 becomes 256
// and does not.
TEST(RequestFields, ANumberOutsideTheVariableFailsThatReadOnly) {
    struct Case {
        const char* piece;
        std::optional<Long> asLong;
        std::optional<Integer> asInteger;
        std::optional<Byte> asByte;
    };
    // The rows sit on both sides of each limit: 255 for Byte, -32768 and 32767 for Integer,
    // 2147483647 for Long. An empty optional means that the read at this width must fail.
    const Case cases[] = {
        {"255", 255, 255, Byte{255}},
        {"256", 256, 256, std::nullopt},
        {"254.5", 254, 254, Byte{254}},
        {"255.5", 256, 256, std::nullopt},
        {"-1", -1, -1, std::nullopt},
        {"32767", 32767, Integer{32767}, std::nullopt},
        {"32768", 32768, std::nullopt, std::nullopt},
        {"-32768", -32768, Integer{-32768}, std::nullopt},
        {"2147483647", 2147483647, std::nullopt, std::nullopt},
        {"2147483648", std::nullopt, std::nullopt, std::nullopt},
        {"-2147483649", std::nullopt, std::nullopt, std::nullopt},
        {"99999999999999999999999", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        // The "5" behind the tested piece shows that a failed read leaves later fields readable at
        // their own index.
        const RequestFields fields(Join({"x", c.piece, "5"}));
        EXPECT_EQ(fields.Number<Long>(1), c.asLong);
        EXPECT_EQ(fields.Number<Integer>(1), c.asInteger);
        EXPECT_EQ(fields.Number<Byte>(1), c.asByte);
        // The next field is read as usual.
        EXPECT_EQ(fields.NumberOrZero<Long>(2), 5);
    }
    // NumberOrZero turns the same overflow into 0, so its caller cannot tell it from a 0 that was
    // sent.
    EXPECT_EQ(RequestFields(Join({"search", "2147483648", "5"})).NumberOrZero<Long>(1), 0);
}

TEST(RequestFields, ReadsBeyondTheLastPieceFail) {
    const RequestFields fields(Join({"playermsg", "bob"}));  // pieces: name, "bob", ""
    EXPECT_EQ(fields.Text(1), "bob");
    EXPECT_EQ(fields.Text(2), "");  // the piece after the last separator
    EXPECT_EQ(fields.Text(3), std::nullopt);
    EXPECT_EQ(fields.TextOrEmpty(3), "");
    // An empty piece is present and reads as 0; only an index past the last piece gives no value.
    EXPECT_EQ(fields.Number<Long>(2), Long{0});
    EXPECT_EQ(fields.Number<Long>(3), std::nullopt);
    EXPECT_EQ(fields.NumberOrZero<Byte>(3), 0);
    EXPECT_EQ(fields.Real(3), std::nullopt);

    const RequestFields bare("playermsg");  // not even a separator
    EXPECT_EQ(bare.Count(), 1u);
    EXPECT_EQ(bare.Text(1), std::nullopt);
}

// A name is looked up only when the message holds it: the piece after the last separator is no
// name, while an empty name that was sent is one.
TEST(RequestFields, ANameFieldIsMissingWhenTheMessageEndsBeforeIt) {
    struct Case {
        std::string message;
        std::optional<std::string_view> name;
    };
    // Name is stricter than Text about the empty piece that a closing separator leaves behind.
    // Join({"KICKPLAYER"}) has an empty piece 1 and no name, while Join({"KICKPLAYER", ""}) closes
    // that piece with a separator of its own and so holds an empty name. A last piece with text in
    // it counts even when unclosed.
    const Case cases[] = {
        {"KICKPLAYER", std::nullopt},
        {Join({"KICKPLAYER"}), std::nullopt},
        {Join({"KICKPLAYER", ""}), ""},
        {Join({"KICKPLAYER", " bob"}), " bob"},
        {Join({"SETACCESS", "", "2"}), ""},
        {"KICKPLAYER" + std::string(1, FieldSeparator) + "bob", "bob"},  // no closing separator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(RequestFields(c.message).Name(1), c.name);
    }
}

TEST(RequestFields, TextsStandAsSent) {
    // The escape ends before the z because z is no hexadecimal digit, so the field is three
    // characters: a, a control byte, z.
    const RequestFields fields(Join({"WARPMETO", " Bob ", "a\x01z"}));
    EXPECT_EQ(fields.Text(1), " Bob ");
    EXPECT_EQ(fields.Text(2), "a\x01z");
}

TEST(RequestFields, VersionFieldsAreRealNumbersWithoutRounding) {
    const RequestFields fields(Join({"login", "a", "b", "0.5", " 1x", "abc", "-2.25"}));
    // Exact comparison works here because 0.5, 1.0 and -2.25 have exact binary forms.
    EXPECT_EQ(fields.Real(3), 0.5);
    EXPECT_EQ(fields.Real(4), 1.0);
    EXPECT_EQ(fields.Real(5), 0.0);
    EXPECT_EQ(fields.Real(6), -2.25);
    // Piece 7 is the empty one after the closing separator, which makes 8 the first index without
    // a piece.
    EXPECT_EQ(fields.Real(8), std::nullopt);
}

// Piece 1 carries the entry's number and the edit's fields start at piece 2. A field that does not
// fit is left empty without spoiling its neighbours: Type fails on 300, yet Data1 after it reads
// -4 and Data2 reads "x" as 0.
TEST(EntryEdits, EachSavedFieldIsReadOnItsOwn) {
    const ItemEdit item =
        ReadItemEdit(RequestFields(Join({"SAVEITEM", "7", "Sword", "12", "300", "-4", "x", "9"})));
    EXPECT_EQ(item.Name, "Sword");
    EXPECT_EQ(item.Pic, Integer{12});
    EXPECT_EQ(item.Type, std::nullopt);  // 300 does not fit a byte
    EXPECT_EQ(item.Data1, Integer{-4});
    EXPECT_EQ(item.Data2, Integer{0});
    EXPECT_EQ(item.Data3, Integer{9});

    const NpcEdit npc =
        ReadNpcEdit(RequestFields(Join({"SAVENPC", "3", "Rat", "Squeak", "5", "70000", "2", "3",
                                        "40000", "4", "50", "10", "11", "12", "13"})));
    EXPECT_EQ(npc.Name, "Rat");
    EXPECT_EQ(npc.AttackSay, "Squeak");
    EXPECT_EQ(npc.Sprite, Integer{5});
    // 70000 is beyond 16 bits, so this value holds only as long as SpawnSecs is read as a Long.
    EXPECT_EQ(npc.SpawnSecs, Long{70000});
    EXPECT_EQ(npc.Behavior, Byte{2});
    EXPECT_EQ(npc.Range, Byte{3});
    EXPECT_EQ(npc.DropChance, std::nullopt);  // 40000 does not fit 16 bits
    EXPECT_EQ(npc.DropItem, Byte{4});
    EXPECT_EQ(npc.DropItemValue, Integer{50});
    EXPECT_EQ(npc.STR, Byte{10});
    EXPECT_EQ(npc.DEF, Byte{11});
    EXPECT_EQ(npc.SPEED, Byte{12});
    EXPECT_EQ(npc.MAGI, Byte{13});

    const SpellEdit spell = ReadSpellEdit(
        RequestFields(Join({"SAVESPELL", "2", "Heal", "1", "5", "0", "10", "-1", "256"})));
    EXPECT_EQ(spell.Name, "Heal");
    EXPECT_EQ(spell.ClassReq, Byte{1});
    EXPECT_EQ(spell.LevelReq, Byte{5});
    EXPECT_EQ(spell.Type, Byte{0});
    EXPECT_EQ(spell.Data1, Integer{10});
    EXPECT_EQ(spell.Data2, Integer{-1});
    // 256 would fail as a Byte; the data fields are read as Integer.
    EXPECT_EQ(spell.Data3, Integer{256});
}

TEST(EntryEdits, ShopTradeLinesTakeFourFieldsEachInOrder) {
    std::vector<std::string> pieces = {"SAVESHOP", "4", "Smith", "Hello", "Bye", "1"};
    for (int i = 1; i <= 32; ++i) {
        pieces.push_back(std::to_string(100 + i));
    }
    const ShopEdit shop = ReadShopEdit(RequestFields(Join(pieces)));
    EXPECT_EQ(shop.Name, "Smith");
    EXPECT_EQ(shop.JoinSay, "Hello");
    EXPECT_EQ(shop.LeaveSay, "Bye");
    EXPECT_EQ(shop.FixesItems, Byte{1});
    for (int line = 0; line < TradeLineCount; ++line) {
        SCOPED_TRACE(line + 1);
        EXPECT_EQ(shop.TradeItem[line].GiveItem, 101 + 4 * line);
        EXPECT_EQ(shop.TradeItem[line].GiveValue, 102 + 4 * line);
        EXPECT_EQ(shop.TradeItem[line].GetItem, 103 + 4 * line);
        EXPECT_EQ(shop.TradeItem[line].GetValue, 104 + 4 * line);
    }
}

TEST(EntryEdits, FieldsBeyondTheMessageStayUnread) {
    // The message ends inside trade line 2: its GiveValue is the empty last piece (0), the rest
    // is missing.
    const ShopEdit shop = ReadShopEdit(
        RequestFields(Join({"SAVESHOP", "4", "Smith", "Hi", "Bye", "0", "1", "2", "3", "4", "5"})));
    EXPECT_EQ(shop.TradeItem[0].GetValue, Long{4});
    EXPECT_EQ(shop.TradeItem[1].GiveItem, Long{5});
    EXPECT_EQ(shop.TradeItem[1].GiveValue, Long{0});
    EXPECT_EQ(shop.TradeItem[1].GetItem, std::nullopt);
    EXPECT_EQ(shop.TradeItem[7].GetValue, std::nullopt);

    // With no separator there is only the name piece, and the reader still returns an edit, with
    // its fields empty.
    const ItemEdit item = ReadItemEdit(RequestFields("SAVEITEM"));
    EXPECT_EQ(item.Name, std::nullopt);
    EXPECT_EQ(item.Data3, std::nullopt);
}

}  // namespace
