#include "FilesTest.h"

#include "platform/notes/flashcard.h"

#include <utility>

namespace {

using Card = std::pair<std::u16string, DWORD>;

class FlashCardTest : public FilesTest {
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        for (const char16_t* name : {u"\\SD Card", u"\\Second", u"\\Third"})
            std::filesystem::create_directories(Host(name));
        WriteHostFile(u"\\Plain File", "x");
    }

    static std::vector<Card> Cards()
    {
        std::vector<Card> cards;
        WIN32_FIND_DATAW data;
        const HANDLE find = FindFirstFlashCard(&data);
        if (find == INVALID_HANDLE_VALUE)
            return cards;
        do
            cards.emplace_back(data.cFileName, data.dwOID);
        while (FindNextFlashCard(find, &data));
        FindClose(find);
        return cards;
    }

    static DWORD IdOf(const std::vector<Card>& cards, std::u16string_view name)
    {
        for (const auto& [cardName, id] : cards)
            if (cardName == name)
                return id;
        return 0;
    }
};

TEST_F(FlashCardTest, InsertedCardsAreListedInOrderWithStableObjectIds)
{
    WIN32_FIND_DATAW data;
    EXPECT_EQ(FindFirstFlashCard(&data), INVALID_HANDLE_VALUE) << "a device starts without a card";

    // A card whose folder is missing and a name that is a file are no cards.
    device().SetStorageCards({u"Second", u"Missing", u"SD Card", u"Plain File"});
    const std::vector<Card> first = Cards();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].first, u"Second");
    EXPECT_EQ(first[1].first, u"SD Card");
    EXPECT_NE(first[0].second, 0u);
    EXPECT_NE(first[1].second, 0u);
    EXPECT_NE(first[0].second, first[1].second);

    // Ids hold while other cards come and go, and for a card put back.
    device().SetStorageCards({u"Third", u"SD Card"});
    const std::vector<Card> second = Cards();
    EXPECT_EQ(IdOf(second, u"SD Card"), first[1].second);
    EXPECT_NE(IdOf(second, u"Third"), first[1].second);
    device().SetStorageCards({u"SD Card", u"Second"});
    EXPECT_EQ(IdOf(Cards(), u"Second"), first[0].second);
}

struct CallRecord {
    int calls = 0;
    DWORD answer = 0;
};

DWORD RecordCall(LPVOID context)
{
    auto* record = static_cast<CallRecord*>(context);
    ++record->calls;
    return record->answer;
}

TEST_F(FlashCardTest, ACardCallRunsTheCallbackOnceAndAnswersWithIt)
{
    device().SetStorageCards({u"SD Card", u"Second"});
    const DWORD card = IdOf(Cards(), u"Second");
    ASSERT_NE(card, 0u);

    CallRecord record{.answer = 7};
    EXPECT_EQ(FlashCardCall(&RecordCall, card, 2, &record), 7u);
    EXPECT_EQ(record.calls, 1) << "called once, before the call returns";

    struct Row {
        const char* what;
        FlashCardCallback callback;
        DWORD card;
        DWORD error;
    };
    device().SetStorageCards({u"SD Card"});
    for (const Row& row :
         {Row{"a card taken out", &RecordCall, card, DWORD(ERROR_DEVICE_NOT_CONNECTED)},
          Row{"no object", &RecordCall, 0, DWORD(ERROR_DEVICE_NOT_CONNECTED)},
          Row{"no callback", nullptr, IdOf(Cards(), u"SD Card"), DWORD(ERROR_INVALID_PARAMETER)}}) {
        SCOPED_TRACE(row.what);
        record = {.answer = 7};
        SetLastError(0);
        EXPECT_EQ(FlashCardCall(row.callback, row.card, 2, &record), 0u);
        EXPECT_EQ(GetLastError(), row.error);
        EXPECT_EQ(record.calls, 0);
    }
}

} // namespace
