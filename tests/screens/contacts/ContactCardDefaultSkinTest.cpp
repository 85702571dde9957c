// The contact card as the program ships it: the default skin and the English
// texts, at both screen sizes the skin is drawn for. With TOLVAR_SHOTS set
// to a folder, each scene is also saved there as a picture to look at.
#include "screens/contacts/ContactCardTest.h"

#include "app/AppSettings.h"
#include "app/FileHelpers.h"
#include "app/LanguageTable.h"
#include "data/ContactsDatabase.h"
#include "platform/com/com.h"
#include "platform/files/files.h"
#include "platform/windows/window.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/contacts/AccountChooser.h"
#include "screens/contacts/AddFieldWindow.h"
#include "screens/contacts/ContactCardHeader.h"
#include "screens/contacts/ContactFieldList.h"
#include "screens/contacts/ContactFieldTrees.h"
#include "screens/contacts/ContactFieldWindow.h"
#include "screens/contacts/ContactPhotoView.h"
#include "screens/contacts/DateFieldLabel.h"
#include "screens/contacts/DateFieldWindow.h"
#include "screens/contacts/FieldDoneMenuBar.h"
#include "screens/contacts/NotesWindow.h"
#include "screens/phone/pages/MainMenuList.h"
#include "screens/settings/TextOptionItem.h"
#include "support/TestPictures.h"
#include "ui/AppSkin.h"
#include "ui/ContainerPanel.h"
#include "ui/Display.h"
#include "ui/EditBox.h"
#include "ui/EditClient.h"
#include "ui/EditControlManager.h"
#include "ui/MenuStyle.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <filesystem>
#include <string>

namespace {

using namespace contactcard;
using namespace CardField;
using Mode = ContactCardOwner::Mode;
using View = ContactCardOwner::View;

// The macro must expand to a string literal, since it is joined with the rest of the path at
// compile time.
constexpr char kBuiltFiles[] = TOLVAR_DEVICE_FILES "/Program Files/Tolvar";

// The bars' styles are the process's: the next test starts without them.
struct MenuStylesGone {
    // Being a destructor, this also runs when a failed ASSERT leaves the test early.
    ~MenuStylesGone()
    {
        BarStyle().Clear();
        PopupStyle().Clear();
    }
};

class ContactCardDefaultSkinTest : public ContactCardTest {
protected:
    void SetUp() override
    {
        ContactCardTest::SetUp();
        // S_OK is demanded, not mere success: S_FALSE would mean that COM was already initialised
        // on this thread.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    }
    void TearDown() override
    {
        // The photo and what the base class holds are let go while COM is still running;
        // CoUninitialize() has to come last.
        owner_.photo_.reset();
        ContactCardTest::TearDown();
        CoUninitialize();
    }

    // The screen of this size with the default skin drawn for it and the
    // English texts.
    void UseDefaultSkin(int width, int height)
    {
        // The screen is opened first, because the skin is drawn for its size. At the end only the
        // pointer to the card is cleared and nothing is removed, so a scene takes its card off the
        // root itself before the next size begins.
        OpenScreen(width, height);
        UseShippedSkin(kBuiltFiles);
        card_ = nullptr;
    }

    // A contact with a photo: a sunset of bands, wider than high.
    std::unique_ptr<ContactRecord> WithPhoto(std::unique_ptr<ContactRecord> contact)
    {
        // The data folder is set before ImagesFolder() is asked for, and the folders are made
        // before the photo is written.
        ContactsDatabase::SetDataFolder(u"\\Data");
        CreateFolderTree(ContactsDatabase::ImagesFolder(), FolderCreation::WithParents);
        Pixels pixels{160, 120, {}};
        // Going down the 120 rows, red falls from 255 to 136 and green rises from 90 to 209;
        // across the 160 columns blue rises from 60 to 139. All stay within one byte, so no
        // channel spills into its neighbour.
        for (UINT y = 0; y < pixels.height; ++y)
            for (UINT x = 0; x < pixels.width; ++x)
                pixels.argb.push_back(0xFF000000u | (uint32_t(255 - y) << 16) | (uint32_t(90 + y) << 8) |
                                      uint32_t(60 + x / 2));
        contact->photoFileName = u"sunset.png";
        const std::vector<BYTE> png = MakePng(pixels, PngKind::Rgb);
        // The size is passed along with the bytes, because a PNG contains zero bytes that would
        // end a plain string.
        WriteHostFile(contact->PhotoPath(),
                      std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        // The side comes from the skin in use, so the skin must be set before this is called. The
        // loaded picture goes to owner_.photo_, so resetting the owner after this call would lose
        // it.
        const int side = SkinImageHeight(SkinImageId::CallerPhoto);
        EXPECT_TRUE(contact->LoadPhotoImage(uint32_t(side), PhotoBox::Fill, &owner_.photo_, nullptr));
        return contact;
    }
};

TEST_F(ContactCardDefaultSkinTest, EveryFieldHasItsIconLabelAndGroupTitleInTheShippedSkinAndTexts)
{
    for (const auto& [width, height] : {std::pair{480, 800}, std::pair{240, 320}}) {
        SCOPED_TRACE(width);
        UseDefaultSkin(width, height);
        // Asked for again at each size, since UseDefaultSkin() has just put another skin in place.
        Skin* skin = SkinElement::skin();
        for (uint32_t field = 0; field < Count; ++field) {
            SCOPED_TRACE(field);
            const int icon = CardFieldIcon(field, false);
            // Two fields are exceptions: Anniversary is not required to have an icon, nor Notes to
            // have a label. The group title is checked for both all the same.
            if (field != Anniversary) {
                ASSERT_NE(skin->GetImage(uint32_t(icon)), nullptr);
            }
            if (field != Notes) {
                EXPECT_FALSE(GetLanguageString(CardFieldLabel(field)).empty());
            }
            EXPECT_FALSE(GetLanguageString(CardGroupTitle(CardFieldGroup(field))).empty());
        }
        ASSERT_NE(skin->GetImage(SkinImageId::CardSimPhoneIcon), nullptr);
    }
}

TEST_F(ContactCardDefaultSkinTest, ScenesAtBothSizes)
{
    using callhistory::AsFileTime;
    using callhistory::At;
    for (const auto& [width, height] : {std::pair{480, 800}, std::pair{240, 320}}) {
        SCOPED_TRACE(width);
        UseDefaultSkin(width, height);
        // Reset before WithPhoto(), which stores the loaded photo in the owner.
        owner_ = {};

        std::unique_ptr<ContactRecord> full = WithPhoto(MakeContact({0, 1, 3, 22, 24}));
        Fill(*full, EmailFirst, u"alice.archer@harbour.example");
        Fill(*full, WebPage, u"https://harbour.example/alice");
        Fill(*full, Manager, u"Beatrice Bell");
        Fill(*full, Spouse, u"Sam Archer");
        full->firstName = u"Alice";
        full->fileAs = u"Archer, Alice";
        full->company = u"Harbour Works";
        full->SetAddress(2, u"12 Long Harbour Road", u"Springfield", u"Westshire", u"12345", u"Freedonia");
        Fill(*full, Categories, u"Business, Sailing club, Neighbours");
        Fill(*full, Notes,
             u"Met at the harbour fair; prefers calls after six, never on Sundays, and asks every time about "
             u"the "
             u"boat, the garden and the grandchildren before getting to the point.");
        owner_.contact_ = full.get();
        Open();
        Shoot("card-photo-top");
        ContactPhotoView* view = root_->ShowPopup(std::make_unique<ContactPhotoView>(full.get()));
        ASSERT_NE(view, nullptr);
        // A picture with some width shows that the view really laid out the photo and did not open
        // empty.
        EXPECT_GT(view->pictureRect().right, view->pictureRect().left);
        Shoot("photo-view");
        view->ClosePopup(PopupResult::Accepted);
        // Content height less screen height brings the end of the card to the bottom edge: 1100
        // pixels of content on a screen of 800 would give 300.
        card_->SetScrollOffset(card_->contentHeight() - height, ListControl::Overscroll::Denied);
        Shoot("card-photo-end");

        // The photo is put aside while the cards without one are shown, and handed back for the
        // scene with the calls.
        std::unique_ptr<BitmapImage> photo = std::move(owner_.photo_);
        const std::unique_ptr<ContactRecord> plain = MakeContact({0});
        Fill(*plain, EmailFirst, u"archer@example.org");
        owner_.contact_ = plain.get();
        Open();
        Shoot("card-no-photo");

        const std::unique_ptr<ContactRecord> sim = MakeContact({0, 24}, ContactKind::Sim);
        sim->lastName = u"Bob SIM";
        owner_.contact_ = sim.get();
        Open();
        Shoot("card-sim");

        // This vector owns the entries, while the owner below gets plain pointers. That is why
        // owner_.calls_ is cleared before the end of the round.
        std::vector<std::unique_ptr<CallLogEntry>> calls;
        // Listed from newest to oldest, with day offsets of 0, -1 and -9, so the scene has calls
        // from different days.
        for (const auto& [kind, number, start] :
             {std::tuple{CallKind::Incoming, u"030123450", At(0, 11, 5)},
              std::tuple{CallKind::Missed, u"030123451", At(0, 8, 40)},
              std::tuple{CallKind::Outgoing, u"030123450", At(-1, 18, 15)},
              std::tuple{CallKind::Missed, u"030123453", At(-1, 9, 2)},
              std::tuple{CallKind::Outgoing, u"030123450", At(-9, 14, 30)}}) {
            auto entry = std::make_unique<CallLogEntry>();
            entry->Kind = kind;
            entry->Number = number;
            entry->StartTime = AsFileTime(start);
            // kMinute / 60 is one second in the clock's own unit, so each call lasts 272 seconds,
            // or 4 minutes and 32 seconds.
            entry->EndTime = AsFileTime(start + 272 * (callhistory::kMinute / 60));
            owner_.calls_.push_back(entry.get());
            calls.push_back(std::move(entry));
        }
        owner_.contact_ = full.get();
        owner_.photo_ = std::move(photo);
        // The outgoing call of 18:15 on the day before. It is set before Open(), together with the
        // contact and the photo.
        owner_.callToSelect_ = calls[2].get();
        Open(View::Calls);
        Shoot("card-calls");
        owner_.calls_.clear();

        owner_.mode_ = Mode::ChooseFields;
        Open();
        // One field loses its mark so that the picture shows both states. The mark is changed
        // directly in the data, so the list has to be told to draw again.
        card_->markedFields()[1].marked = false;
        card_->InvalidateItem(-1);
        Shoot("card-choose-fields");
        owner_.mode_ = Mode::View;
        // The contact dies with this round of the loop, so the owner forgets it and the card
        // showing it is removed first.
        owner_.contact_ = nullptr;
        root_->RemoveChild(card_);
        card_ = nullptr;
    }
}

// The field windows over a card being edited, and the account list over
// the card.
TEST_F(ContactCardDefaultSkinTest, FieldWindowScenesAtBothSizes)
{
    // Declared outside the loop: the styles installed for each size are cleared once, after the
    // last one.
    const MenuStylesGone stylesGone;
    for (const auto& [width, height] : {std::pair{480, 800}, std::pair{240, 320}}) {
        SCOPED_TRACE(width);
        UseDefaultSkin(width, height);
        MainMenuList::InstallMenuStyles();
        owner_ = {};
        // The settings are one instance for the whole process, so the value is put back to 0 at
        // the end of the round.
        AppSettings::Instance().SetFileAsAllContacts(1);
        std::unique_ptr<ContactRecord> contact = MakeContact({0, 1, 3, 18});
        contact->firstName = u"Alice";
        contact->company = u"Harbour Works";
        contact->SetAddress(2, u"12 Long Harbour Road", u"Springfield", u"Westshire", u"12345", u"Freedonia");
        Fill(*contact, WebPage, u"https://harbour.example/alice");
        owner_.contact_ = contact.get();
        owner_.mode_ = Mode::EditContact;
        owner_.categoryNames_ = {u"Business", u"Sailing club", u"Neighbours"};
        auto* panel = Place(std::make_unique<ContainerPanel>(-1));
        // An empty first page for the field windows to open over, and for PopPage() to come back
        // to.
        panel->PushPage(std::make_unique<Screen>(-1));
        owner_.panel_ = panel;
        Open();
        // The windows stand on the panel; the card below is not drawn.
        card_->SetVisible(false);
        // Runs the screen until the panel stops sliding, then once more so the resting state is
        // drawn. The limit of 40 passes keeps a slide that never ends from hanging the test.
        auto settle = [&] {
            for (int pass = 0; pass < 40 && (panel->slide() != ContainerPanel::Slide::None); ++pass)
                Pass();
            Pass();
        };
        // The card's field windows work on the selected row, as SelectedRowText() does below, so
        // the field's row is selected before its window is opened.
        auto select = [&](uint32_t field) {
            card_->SetSelection(ItemOfField(field), ListControl::Search::Forward,
                                ListControl::HeaderPull::Off);
        };
        // Takes the picture only when the window has come to rest, then removes the window without
        // a slide so the next one opens on a still panel.
        auto shoot = [&](const std::string& scene) {
            settle();
            Shoot(scene);
            panel->PopPage(ContainerPanel::Animation::Off);
            settle();
        };

        card_->OpenNameWindow();
        shoot("field-name");
        select(Categories);
        card_->OpenCategoriesWindow();
        settle();
        auto& categories = dynamic_cast<ContactFieldWindow&>(*panel->topPage());
        categories.NewEntry();
        settle();
        // NewEntry() opens a second window of the same type over the first, so the top page has to
        // be fetched again after the slide.
        auto& nested = dynamic_cast<ContactFieldWindow&>(*panel->topPage());
        // The text is put straight into the option, past the edit box, so the list needs the
        // repaint that follows.
        dynamic_cast<TextOptionItem&>(*nested.root().FindById(FieldOption::NewCategoryText)).SetText(u"Golf");
        nested.list().InvalidateItem(-1);
        Shoot("field-new-category");
        // Ends the inner window only. The categories window below it is then on top again, and
        // shoot() takes its picture and pops it.
        nested.Finish();
        shoot("field-categories");
        select(1);
        card_->OpenPhoneWindow(false);
        shoot("field-phone");
        select(HomeAddress);
        card_->OpenAddressWindow(false);
        shoot("field-address");
        select(WebPage);
        card_->OpenTextFieldWindow(GetLanguageString(StringId::WebPageLabel), card_->SelectedRowText(),
                                   false);
        shoot("field-text");

        panel->SetVisible(false);
        owner_.mode_ = Mode::View;
        Open();
        root_->ShowPopup(MakeAccountChooser({u"ActiveSync", u"Work", u"Home"}));
        Pass();
        Shoot("choose-account");
        root_->popup()->ClosePopup(PopupResult::Cancelled);
        Pass();
        root_->RemoveChild(panel);
        AppSettings::Instance().SetFileAsAllContacts(0);
    }
}

// A name entry edited in place looks as it does drawn: the edit box stands
// on the value's line, centred in the row at the height of the text, and
// leaves the clear button that typing brings up uncovered, to be tapped.
TEST_F(ContactCardDefaultSkinTest, ANameEntryEditedInPlaceKeepsItsTextLineAndItsClearButton)
{
    constexpr char16_t kHostClass[] = u"FieldEditHost";
    const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = kHostClass};
    // Registered once, before the loop, because registering the same class name a second time
    // would fail.
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    EditControlManager& edit = EditControlManager::Instance();
    for (const auto& [width, height] : {std::pair{480, 800}, std::pair{240, 320}}) {
        SCOPED_TRACE(width);
        UseDefaultSkin(width, height);
        const HWND host =
            CreateWindowExW(0, kHostClass, u"", WS_VISIBLE, 0, 0, width, height, 0, 0, 0, nullptr);
        ASSERT_NE(host, HWND(0));
        edit.SetHost(0, host);
        owner_ = {};
        std::unique_ptr<ContactRecord> contact = std::make_unique<ContactRecord>();
        owner_.contact_ = contact.get();
        owner_.mode_ = Mode::NewContact;
        auto* panel = Place(std::make_unique<ContainerPanel>(-1));
        panel->PushPage(std::make_unique<Screen>(-1));
        owner_.panel_ = panel;
        Open();
        card_->SetVisible(false);
        card_->OpenNameWindow();
        for (int pass = 0; pass < 40 && panel->slide() != ContainerPanel::Slide::None; ++pass)
            Pass();
        ContactFieldList& list = dynamic_cast<ContactFieldWindow&>(*panel->topPage()).list();
        // Looks for the row of the family name. Rows may have no item, so that is tested before
        // the id is read; if nothing matches, index ends at itemCount() and the check below stops
        // the test.
        int index = 0;
        while (index < list.itemCount() &&
               !(list.RowAt(index)->item && list.RowAt(index)->item->id() == FieldOption::FamilyName))
            ++index;
        ASSERT_LT(index, list.itemCount());
        const ListItem& item = list.items()[size_t(index)];
        // From list to screen coordinates: with the list at 60, the row at 120 and a scroll of 40,
        // the row is at 140 on the screen.
        const int rowTop = int(list.ScreenRect().top) + item.top - list.scrollOffset();
        const POINT middle{width / 2, rowTop + item.height / 2};
        // The first edit is begun with two taps on the row; after EndEdit() below a single tap
        // begins the next.
        Tap(middle);
        Tap(middle);
        ASSERT_TRUE(edit.IsEditing());
        edit.box()->SetText(u"Zeller");
        // Setting the box's text from the test is not typing, so the client is told of the change
        // by hand.
        edit.client()->OnEditTextChanged(edit.kind(), u"Zeller");

        RECT line{0, 0, width, 0};
        ASSERT_TRUE(MeasureText(SkinElement::MeasuringDC(),
                                AppSettings::Instance().GetFont(FontSlot::ContactLine), u"Text", line, 0));
        const RECT box = edit.box()->Rect();
        EXPECT_EQ(box.bottom - box.top, line.bottom - line.top) << "one line of text high";
        // Halves are kept by dividing by 2.0. One pixel of difference is allowed, since an odd
        // space cannot be split evenly above and below the box.
        EXPECT_NEAR((box.top + box.bottom) / 2.0, rowTop + item.height / 2.0, 1.0) << "centred in the row";
        EXPECT_GE(box.left, SkinImageWidth(SkinImageId::ValueBox) / 3) << "inside the value box";
        EXPECT_LE(box.right, width - SkinImageWidth(SkinImageId::ClearButton)) << "the clear button free";
        Shoot("field-name-editing");

        // Ending with true stores the text in the contact. The second edit, whose box was emptied,
        // is ended with false.
        edit.EndEdit(true);
        EXPECT_EQ(contact->lastName, u"Zeller");
        Tap(middle);
        ASSERT_TRUE(edit.IsEditing());
        // The middle of the clear button: it stands at the right edge, so half its width is taken
        // off the screen's.
        Tap({width - SkinImageWidth(SkinImageId::ClearButton) / 2, middle.y});
        EXPECT_TRUE(edit.IsEditing()) << "the clear button empties the box and the edit goes on";
        EXPECT_EQ(edit.box()->GetText(), u"");
        edit.EndEdit(false);
        // The edit has ended by now, so the panel with the edited list can go, then the card, then
        // the owner's pointer to the contact. The host window is destroyed last.
        root_->RemoveChild(panel);
        root_->RemoveChild(card_);
        card_ = nullptr;
        owner_.contact_ = nullptr;
        DestroyWindow(host);
    }
}

// The editor of a new contact with its group headers and add rows, and its
// add-field, date and notes windows, in the shipped skin.
TEST_F(ContactCardDefaultSkinTest, EditorScenesAtBothSizes)
{
    const MenuStylesGone stylesGone;
    for (const auto& [width, height] : {std::pair{480, 800}, std::pair{240, 320}}) {
        SCOPED_TRACE(width);
        UseDefaultSkin(width, height);
        MainMenuList::InstallMenuStyles();
        ASSERT_NE(SkinElement::skin()->GetImage(SkinImageId::StyleBar), nullptr);
        EXPECT_FALSE(GetLanguageString(StringId::AddFieldCaption).empty());
        EXPECT_FALSE(GetLanguageString(StringId::SimWriteFailed).empty());
        owner_ = {};
        std::unique_ptr<ContactRecord> contact = std::make_unique<ContactRecord>();
        owner_.contact_ = contact.get();
        owner_.mode_ = Mode::NewContact;
        Open();
        Shoot("editor-new-contact");

        AddFieldWindow* chooser = Place(std::make_unique<AddFieldWindow>(*contact));
        // The window is placed directly and not opened from the card, so the test itself sends the
        // notification that it is shown.
        chooser->Notify(NotifyCode::Shown);
        Shoot("editor-add-field");
        root_->RemoveChild(chooser);

        // A fixed day, so the picture does not change with the date of the run.
        const SYSTEMTIME day{.wYear = 1987, .wMonth = 7, .wDay = 23};
        DateFieldWindow* date = Place(std::make_unique<DateFieldWindow>(u"Birthday", day));
        date->Notify(NotifyCode::Shown);
        Shoot("editor-date");
        // Just high enough for the header, one picker column and the menu bar. Nothing is left
        // over for the date label, which therefore must not be shown.
        date->SetRect({0, 0, width,
                       date->picker().GetColumnHeight() + ContactCardHeader::GetHeaderHeight() +
                           date->menuBar().height()});
        EXPECT_NE(date->label().visibility(), Visibility::Shown);
        Shoot("editor-date-low");
        root_->RemoveChild(date);

        NotesWindow* notes = Place(std::make_unique<NotesWindow>(
            u"Notes", u"Met at the harbour fair.\r\nPrefers calls after six, never on Sundays."));
        Shoot("editor-notes");
        root_->RemoveChild(notes);
        // The card goes before the contact it shows, which is freed at the end of this round.
        root_->RemoveChild(card_);
        card_ = nullptr;
        owner_.contact_ = nullptr;
    }
}

} // namespace
