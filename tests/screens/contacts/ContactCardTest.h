// A contact card on a 240 x 320 screen, held by a stand-in for its window:
// rows of 30 pixels, group headers of 16, a top item of 60 with a 40-pixel
// photo square, and the texts the card shows. The device's clock stands at
// noon local time on Wednesday 28 January 2026.
#pragma once

#include "screens/phone/calllog/CallHistory.h"
#include "support/ScreenTest.h"

#include "data/CallLogEntry.h"
#include "data/ContactRecord.h"
#include "data/PhoneNumber.h"
#include "screens/contacts/ContactCardFields.h"
#include "screens/contacts/ContactCardOwner.h"
#include "screens/contacts/ContactCardScreen.h"
#include "ui/BitmapImage.h"

#include <memory>
#include <string>
#include <vector>

namespace contactcard {

// CardSkinOptions builds its pictures from these sizes, and tests can work out positions from the
// same names. A change here therefore moves the picture and the expected position together; a
// literal in a test would not follow it.
inline constexpr int kCardRowHeight = 30;
inline constexpr int kCardHeaderHeight = 16;
inline constexpr int kTopHeight = 60;
inline constexpr int kPhotoSide = 40;
inline constexpr int kDetailsMarkWidth = 12;
inline constexpr int kIncludeMarkWidth = 24;

// Each entry is "||number|text||" and a line end, the form UseTexts takes. SetUp loads the table
// before a card is built, so a label a test expects must stand here under the number the card asks
// for.
inline constexpr std::u16string_view kCardTexts =
    u"||100|Today||\n||101|Yesterday||\n||112|Last month||\n||113|Older||\n"
    u"||120|Phones||\n||121|Addresses||\n||122|Internet||\n||123|More||\n||154|Unknown number||\n"
    u"||450|Mobile||\n||451|Home||\n||452|Home 2||\n||453|Work||\n||454|Work 2||\n||455|Car||\n"
    u"||456|Radio||\n||457|Preferred||\n||458|Pager||\n||459|Other||\n"
    u"||460|E-mail||\n||461|E-mail 2||\n||462|E-mail 3||\n||463|Web page||\n||464|Add number||\n"
    u"||465|Add IM||\n||466|Add e-mail||\n||467|Add address||\n||480|IM||\n||481|IM 2||\n||482|IM 3||\n"
    u"||483|Work fax||\n||484|Work address||\n||485|Home fax||\n||486|Home address||\n||487|Other address||\n"
    u"||492|Birthday||\n||493|Anniversary||\n||494|Ring tone||\n||495|Categories||\n||496|Notes||\n"
    u"||497|Manager||\n||498|Office||\n||499|Customer ID||\n||500|Government ID||\n||501|Children||\n"
    u"||502|Spouse||\n||503|Assistant||\n||619|Missed call||\n||620|Duration||\n||623|Contact||\n";

// The window the card reads, as the test sets it.
class CardOwner : public ContactCardOwner {
public:
    Mode mode() const override { return mode_; }
    ContactRecord* contact() const override { return contact_; }
    // The entries are borrowed: the vector holds plain pointers, so the test must keep each call
    // alive for as long as the card may read it.
    const std::vector<const CallLogEntry*>& calls() const override { return calls_; }
    const CallLogEntry* callToSelect() const override { return callToSelect_; }
    // Clearing drops only the request. The call itself stays in calls_, and a test can see from a
    // null callToSelect_ that the request was used up.
    void ClearCallToSelect() override { callToSelect_ = nullptr; }
    std::u16string Title() const override { return u"Contact"; }
    const BitmapImage* photo() const override { return photo_.get(); }
    MenuBar* menuBar() const override { return nullptr; }
    ContainerPanel* panel() const override { return panel_; }
    // Handed out as a changeable reference, so what is written through it lands in categoryNames_,
    // where the test can read it.
    std::vector<std::u16string>& categoryNames() override { return categoryNames_; }
    void Dial(const std::u16string& number) override { dialled.push_back(number); }
    // The popup is kept, not shown. Ownership passes to the vector, so a test can inspect the
    // popup after the call that made it has returned.
    void ShowOverWindow(std::unique_ptr<SkinElement> popup) override { popups.push_back(std::move(popup)); }
    void ShowPhoto() override { ++photoShown; }
    void RunCommand(int command) override { commands.push_back(command); }

    Mode mode_ = Mode::View;
    ContactRecord* contact_ = nullptr;
    std::vector<const CallLogEntry*> calls_;
    const CallLogEntry* callToSelect_ = nullptr;
    std::unique_ptr<BitmapImage> photo_;
    std::vector<std::u16string> dialled;
    std::vector<std::unique_ptr<SkinElement>> popups;
    int photoShown = 0;
    std::vector<int> commands;
    ContainerPanel* panel_ = nullptr;
    std::vector<std::u16string> categoryNames_;
};

// Gives the card field a value of its kind.
inline void Fill(ContactRecord& contact, uint32_t field, std::u16string_view text = {})
{
    using namespace CardField;
    // Without a text each field gets its own letter, so that a value in the wrong row is noticed:
    // field 0 gives "Text A", field 3 gives "Text D". Phones take a digit instead: field 3 gives
    // "030123453".
    const std::u16string value =
        text.empty() ? u"Text " + std::u16string(1, char16_t(u'A' + field)) : std::u16string(text);
    // The range tests check only the upper bound and rely on the earlier branches having taken the
    // lower fields, so their order must follow the field numbers. Phones pass the field number
    // itself as the index, while the secondary, e-mail and address setters count from 1:
    // EmailFirst becomes e-mail 1. Fax numbers, dates and the ring tone are fixed and ignore the
    // text. A field that matches no branch leaves the contact unchanged.
    if (field <= PhoneLast)
        contact.SetPhone(int(field),
                         text.empty() ? u"03012345" + std::u16string(1, char16_t(u'0' + field)) : value);
    else if (field <= SecondaryLast)
        contact.SetSecondaryField(int(field - SecondaryFirst + 1), value);
    else if (field <= EmailLast)
        contact.SetEmail(int(field - EmailFirst + 1), value);
    else if (field == WebPage)
        contact.webPage = value;
    else if (field <= PostalAddress)
        contact.SetAddress(int(field - WorkAddress + 1), value, u"Springfield", u"", u"12345", u"");
    else if (field == WorkFax)
        contact.workFax = u"0301111111";
    else if (field == HomeFax)
        contact.homeFax = u"0302222222";
    else if (field == Birthday)
        contact.birthday = 30000.0;
    else if (field == Anniversary)
        contact.anniversary = 40000.0;
    else if (field == RingTone)
        contact.ringTone = u"\\My Documents\\Tones\\Bells.wav";
    else if (field == Categories)
        contact.categories = value;
    else if (field == Manager)
        contact.manager = value;
    else if (field == OtherTextFirst)
        contact.officeLocation = value;
    else if (field == OtherTextFirst + 1)
        contact.storeTextA9 = value;
    else if (field == OtherTextFirst + 2)
        contact.storeTextAA = value;
    else if (field == OtherTextLast)
        contact.storeTextA6 = value;
    else if (field == Spouse)
        contact.spouse = value;
    else if (field == Assistant)
        contact.assistant = value;
    else if (field == Notes)
        contact.notes = value;
}

// A contact of the store, or of the SIM, with these fields filled.
inline std::unique_ptr<ContactRecord> MakeContact(std::initializer_list<uint32_t> fields,
                                                  ContactKind kind = ContactKind::Store)
{
    auto contact = std::make_unique<ContactRecord>(kind);
    // A SIM contact gets a positive id and a store contact a negative one, so the two made here
    // cannot share an id.
    contact->id = kind == ContactKind::Sim ? 3 : -7;
    contact->lastName = u"Archer";
    contact->fileAs = u"Archer";
    for (const uint32_t field : fields)
        Fill(*contact, field);
    return contact;
}

// The fixture holds the owner and points at the one card under test. A test first sets the fields
// of owner_, then calls Open, which builds the rows from them; a later change to the owner needs
// another build to show in the rows.
class ContactCardTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // The base class comes first, as the later steps use what it sets up. The number patterns
        // are static state that outlives a test, so they are emptied here and again in TearDown.
        ScreenTest::SetUp();
        callhistory::SetClock();
        PhoneNumber::SetPatterns({});
        OpenScreen(240, 320);
        UseSkin(CardSkinOptions());
        UseTexts(kCardTexts);
    }
    // The card's pictures at the sizes its layout constants assume.
    static TestSkinOptions CardSkinOptions()
    {
        // imageSize is the general size; the entries below name the pictures whose height or width
        // the card's layout depends on.
        TestSkinOptions options{.width = 240, .height = 320, .imageSize = {8, 8}};
        options.sizes = {
            {SkinImageId::ListRow, {8, kCardRowHeight}},
            {SkinImageId::ListRowSelected, {8, kCardRowHeight}},
            {SkinImageId::GroupHeader, {8, kCardHeaderHeight}},
            {SkinImageId::CallerArea, {8, kTopHeight}},
            {SkinImageId::CallerPhoto, {kPhotoSide, kPhotoSide}},
            {SkinImageId::RowDetailsMark, {kDetailsMarkWidth, 12}},
            {SkinImageId::IncludeMark, {kIncludeMarkWidth, 12}},
        };
        return options;
    }
    void TearDown() override
    {
        // The pointer is dropped before the base class takes the screen down, so that it does not
        // outlast the card.
        card_ = nullptr;
        PhoneNumber::SetPatterns({});
        ScreenTest::TearDown();
    }

    // A card of the view over the owner, placed at the screen's size and
    // built.
    ContactCardScreen& Open(ContactCardOwner::View view = ContactCardOwner::View::Fields)
    {
        // A test may call Open repeatedly, for instance once for each view. The former card leaves
        // the tree first, so a reference from an earlier call must not be used afterwards.
        if (card_)
            root_->RemoveChild(card_);
        card_ = Place(std::make_unique<ContactCardScreen>(owner_, view));
        card_->BuildRows(ListControl::OffsetReset::Reset);
        return *card_;
    }

    // Selects the row of the field, or its add row.
    void Select(uint32_t field, bool add = false)
    {
        // RowOf is negative for an item without a row, so that test has to come before the index
        // into rows(). A field row and its add row share the field number; the comparison with add
        // tells them apart.
        for (int i = 0; i < card_->itemCount(); ++i)
            if (card_->RowOf(i) >= 0 && card_->rows()[size_t(card_->RowOf(i))].field == field &&
                (card_->KindOf(i) == ContactCardScreen::ItemKind::Add) == add) {
                card_->SetSelection(i, ListControl::Search::Forward, ListControl::HeaderPull::Off);
                return;
            }
        // FAIL leaves only this helper. The calling test runs on with the selection it had before.
        FAIL() << "no row for field " << field;
    }
    // Needs a selected item that has a row, since the index is used unchecked.
    uint32_t SelectedField() const { return card_->rows()[size_t(card_->SelectedRowIndex())].field; }

    // Each item: "top", "#" and the group of a header, the field of a field
    // row, "+" and the field of an add row.
    std::vector<std::string> Items() const
    {
        std::vector<std::string> items;
        for (int i = 0; i < card_->itemCount(); ++i) {
            // A header of group 1 becomes "#1", the row of field 3 "3" and its add row "+3", so a
            // whole card compares as one list of strings. The default case reads rows() unchecked
            // and so needs a kind of item that has a row.
            switch (card_->KindOf(i)) {
            case ContactCardScreen::ItemKind::Top:
                items.push_back("top");
                break;
            case ContactCardScreen::ItemKind::Header:
                items.push_back("#" + std::to_string(card_->items()[size_t(i)].value));
                break;
            case ContactCardScreen::ItemKind::Add:
                items.push_back("+" + std::to_string(card_->rows()[size_t(card_->RowOf(i))].field));
                break;
            default:
                items.push_back(std::to_string(card_->rows()[size_t(card_->RowOf(i))].field));
                break;
            }
        }
        return items;
    }

    // Finds the first item of the field, be it a field row or an add row, and gives -1 when there
    // is none. Unlike Select it does not fail the test, so it can also show that a field is
    // absent.
    int ItemOfField(uint32_t field) const
    {
        for (int i = 0; i < card_->itemCount(); ++i)
            if (card_->RowOf(i) >= 0 && card_->rows()[size_t(card_->RowOf(i))].field == field)
                return i;
        return -1;
    }

    // The card is built on this very object, not on a copy, so it sees later changes to the
    // fields.
    CardOwner owner_;
    ContactCardScreen* card_ = nullptr;
};

} // namespace contactcard
