/*
 * Fills the bar of a contact's details with the items that suit the view and mode, and links them
 * to the window. BuildItems lists the items as ItemSpec values, which Make turns into menu items
 * for the bar or for a More menu. The bar decides nothing about commands itself: OnUpdateCommandUI
 * takes an item's flags from the window's StateOf, and OnCommand passes the choice to RunCommand.
 * Resizing the bar also makes the window lay itself out.
 */
#include "screens/contacts/ContactDetailsMenuBar.h"

#include "app/Log.h"
#include "app/Resources.h"
#include "data/ContactRecord.h"
#include "screens/contacts/ContactDetailsWindow.h"
#include "ui/MenuItem.h"

#include <initializer_list>
#include <memory>

namespace {

using Command = ContactCardOwner::Command;

// The constant description of one item, so that a menu can be written as a plain list. Only the
// first image number is given; Make derives its partner.
struct ItemSpec {
    Command command;
    uint32_t kind;
    // A string id, or kNoMenuId for an item without text.
    int32_t text;
    // Normal, then at the next number the disabled form, or a soft key's
    // pressed background.
    int32_t image;
    bool softKey = false;
};

constexpr uint32_t kCommand = MenuKind::Command;
constexpr uint32_t kSubMenu = MenuKind::SubMenu;
// Its kind differs from kSubMenu, so OnCommand passes it on like a plain command, while the tick
// follows the checked state.
constexpr uint32_t kToggle = MenuKind::Command | MenuKind::Toggle;

// An item without text and image, holding a place of the bar or a line
// between a menu's groups.
constexpr ItemSpec Blank(Command command)
{
    return {command, kCommand, kNoMenuId, kNoMenuId};
}

std::unique_ptr<MenuItem> Make(const ItemSpec& spec)
{
    // Has to be tested first: the forms below add 1 to the image number, and kNoMenuId + 1 is not
    // meant as an image.
    if (spec.image == kNoMenuId)
        return std::make_unique<MenuItem>(spec.command, spec.kind, spec.text);
    // A soft key has no disabled form: drawn in its place, the pressed
    // background would hide the key's image while a menu covers it.
    if (spec.softKey)
        return std::make_unique<MenuItem>(spec.command, spec.kind, spec.text, spec.image, kNoMenuId,
                                          kNoMenuId, spec.image + 1);
    // For image n the disabled form is n + 1, so the two must stay neighbours in the skin's
    // numbering.
    return std::make_unique<MenuItem>(spec.command, spec.kind, spec.text, spec.image, spec.image + 1);
}

// Shared by the calls and the fields being viewed; the editor and the field chooser have kCancel
// in this place.
constexpr ItemSpec kBack{.command = Command::Close,
                         .kind = kCommand,
                         .text = StringId::StatisticsBack,
                         .image = SkinImageId::StatisticsBackKey,
                         .softKey = true};
constexpr ItemSpec kSms{Command::Message, kCommand, StringId::MenuSms, SkinImageId::MenuSmsIcon};
constexpr ItemSpec kCancel{.command = Command::Cancel,
                           .kind = kCommand,
                           .text = StringId::TemplatesBack,
                           .image = SkinImageId::TemplatesBackKey,
                           .softKey = true};
// Used by the editor alone. The field chooser has the same command under another text and image.
constexpr ItemSpec kSave{.command = Command::Save,
                         .kind = kCommand,
                         .text = StringId::TemplatesSend,
                         .image = SkinImageId::TemplatesSendKey,
                         .softKey = true};

} // namespace

// Holds the window by reference. The window adds the bar as its child, so it is there for as long
// as the bar needs it.
ContactDetailsMenuBar::ContactDetailsMenuBar(ContactDetailsWindow& window)
    : MenuBar(kElementId), window_(window)
{
}

// The calls view is tested first and wins whatever the mode; the fields view then differs between
// viewing, choosing fields and editing. Each of the four layouts fills four places on the bar,
// with blanks where there is nothing to offer.
void ContactDetailsMenuBar::BuildItems(ContactCardOwner::View view, ContactCardOwner::Mode mode)
{
    using Mode = ContactCardOwner::Mode;
    // The window calls this at each switch of view, so the previous items have to go first.
    items().clear();
    const auto add = [&](MenuItems& into, const ItemSpec& spec) { return AddItem(into, Make(spec)); };
    if (view == ContactCardOwner::View::Calls) {
        add(items(), kBack);
        add(items(), kSms);
        add(items(), {Command::ShowFields, kCommand, StringId::MenuOpen, SkinImageId::MenuOpenIcon});
        // Kept as a pointer because the entries listed next go into this item's own sub-items, not
        // onto the bar.
        MenuItem* more =
            add(items(), {Command::CallsMore, kSubMenu, StringId::MenuMore, SkinImageId::MenuMoreIcon});
        for (const ItemSpec& spec : {
                 ItemSpec{Command::SaveNumber, kCommand, StringId::MenuAddNumberToContact,
                          SkinImageId::MenuAddNumberIcon},
                 ItemSpec{Command::DeleteCall, kCommand, StringId::MenuDelete, SkinImageId::MenuDeleteIcon},
                 ItemSpec{Command::DeleteAllCalls, kCommand, StringId::MenuDeleteAllCalls,
                          SkinImageId::MenuDeleteAllIcon},
                 ItemSpec{Command::CopyNewestNumber, kCommand, StringId::MenuCopyNumber,
                          SkinImageId::MenuCopyNumberIcon},
                 Blank(Command::Separator),
                 Blank(Command::Separator),
                 ItemSpec{Command::SendCardFromCalls, kCommand, StringId::MenuSendContact,
                          SkinImageId::MenuSendContactIcon},
                 ItemSpec{Command::CallAppointment, kCommand, StringId::MenuNewAppointment,
                          SkinImageId::MenuNewAppointmentIcon},
             })
            add(more->subItems(), spec);
    } else if (mode == Mode::View) {
        add(items(), kBack);
        add(items(), kSms);
        add(items(), {Command::ShowCalls, kCommand, StringId::MenuShowCalls, SkinImageId::TabItemFirst + 2});
        MenuItem* more =
            add(items(), {Command::FieldsMore, kSubMenu, StringId::MenuMore, SkinImageId::MenuMoreIcon});
        // Favourite is the one toggle in this list; StateOf ticks it when the selected phone has a
        // slot.
        for (const ItemSpec& spec : {
                 ItemSpec{Command::Edit, kCommand, StringId::MenuEditContact,
                          SkinImageId::MenuEditContactIcon},
                 ItemSpec{Command::DefaultNumber, kCommand, StringId::MenuDefaultNumber,
                          SkinImageId::MenuDefaultNumberIcon},
                 ItemSpec{Command::Favourite, kToggle, StringId::MenuAddToFavourites,
                          SkinImageId::MenuAddToFavouritesIcon},
                 ItemSpec{Command::CopyValue, kCommand, StringId::MenuCopyNumber,
                          SkinImageId::MenuCopyNumberIcon},
                 ItemSpec{Command::DeleteContact, kCommand, StringId::MenuDelete,
                          SkinImageId::MenuDeleteIcon},
                 Blank(Command::Separator),
                 ItemSpec{Command::SendCard, kCommand, StringId::MenuSendContact,
                          SkinImageId::MenuSendContactIcon},
                 ItemSpec{Command::ContactAppointment, kCommand, StringId::MenuNewAppointment,
                          SkinImageId::MenuNewAppointmentIcon},
             })
            add(more->subItems(), spec);
    } else if (mode == Mode::ChooseFields) {
        add(items(), kCancel);
        // The blanks keep Save in the fourth place, where the editor has it too. Choosing one does
        // nothing, as the window's handler has no case for it.
        add(items(), Blank(Command::EmptyFirst));
        add(items(), Blank(Command::EmptySecond));
        // Bears the message text and icon because Save leads to the choice of a recipient here.
        add(items(), ItemSpec{Command::Save, kCommand, StringId::MenuSms, SkinImageId::MenuSmsIcon});
    } else {
        // A SIM entry holds a name and a number only: nothing to add or
        // remove.
        const bool sim = window_.contact() && window_.contact()->IsSim();
        add(items(), kCancel);
        // Swapped for a blank and not left out, so the item count and the place of Save are the
        // same for both kinds of contact.
        add(items(), sim ? Blank(Command::EmptyFirst)
                         : ItemSpec{Command::AddField, kCommand, StringId::OptionsAdd,
                                    SkinImageId::MenuAddFavouriteIcon});
        add(items(), sim ? Blank(Command::EmptySecond)
                         : ItemSpec{Command::RemoveField, kCommand, StringId::OptionsDelete,
                                    SkinImageId::MenuRemoveFavouriteIcon});
        add(items(), kSave);
    }
    // Both calls come after the last item: one added later would miss its owner and its first
    // state.
    SetOwner(this, items());
    UpdateCommandUI();
}

void ContactDetailsMenuBar::OnResize(int width, int height)
{
    UpdateLayout(Layout::Keep);
    MenuBar::OnResize(width, height);
    // Laying out the window sizes this bar again, which can lead back here; the window's
    // layingOut_ flag ends that circle.
    window_.LayOut();
}

// The heading of a sub-menu carries no action, so it is held back. Blanks do get through and are
// ignored by the window.
void ContactDetailsMenuBar::OnCommand(MenuItem* item)
{
    if (item && item->kind() != kSubMenu)
        window_.RunCommand(item->command());
}

// StateOf has no case for CallsMore and FieldsMore, so headings are left as they are.
void ContactDetailsMenuBar::OnUpdateCommandUI(MenuItem* item)
{
    if (item && item->kind() != kSubMenu) {
        const ContactDetailsWindow::CommandState state = window_.StateOf(item->command());
        // Both flags are set or cleared explicitly, since the item still carries those of the
        // previous update.
        if (state.enabled)
            item->ClearFlags(MenuState::Disabled);
        else
            item->SetFlags(MenuState::Disabled);
        if (state.checked)
            item->SetFlags(MenuState::Checked);
        else
            item->ClearFlags(MenuState::Checked);
    }
    // Called last, so that the base class sees the flags already up to date.
    MenuBar::OnUpdateCommandUI(item);
}
