#include "screens/phone/incoming/IncomingCallView.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "app/TickCounter.h"
#include "data/CategoryDatabase.h"
#include "data/CategoryRecord.h"
#include "data/CompanyDatabase.h"
#include "data/CompanyRecord.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/PhoneNumber.h"
#include "image/Image.h"
#include "phone/Keys.h"
#include "phone/PhoneControl.h"
#include "phone/PhoneHost.h"
#include "platform/imaging/imaging.h"
#include "platform/kernel/ProcessState.h"
#include "platform/registry/regext.h"
#include "platform/windows/keyboard.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/phone/incoming/IncomingCallButton.h"
#include "screens/phone/incoming/IncomingCallSlider.h"
#include "screens/phone/incoming/IncomingCallWindow.h"
#include "ui/BitmapImage.h"
#include "ui/DirtyRegion.h"
#include "ui/Skin.h"
#include "ui/Surface.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Whether the hardware keys are locked for the slider, program-wide.
bool g_keysLocked = false;
platform::ProcessState::Holder g_keyLockReset([] { g_keysLocked = false; });

// The keys the view takes from the platform while a call is offered.
constexpr std::array kOfferKeys{Keys::kTalk, Keys::kEnd, Keys::kAction, Keys::kSoftKey1, Keys::kSoftKey2};
// The keys held once more while the slider locks them.
constexpr std::array kLockKeys{Keys::kTalk,     Keys::kEnd,      Keys::kVolumeDown,
                               Keys::kVolumeUp, Keys::kSoftKey1, Keys::kSoftKey2};

constexpr int kTextMargin = 5;
constexpr int kIconGap = 4;
constexpr DWORD kBluetoothOn = 0x10;

int ImageWidth(int number)
{
    const Skin* appSkin = SkinElement::skin();
    return appSkin != nullptr ? int(appSkin->GetImageWidth(uint32_t(number))) : 0;
}

// The contact's categories that carry their own ring tone and picture, last
// first.
std::vector<CategoryRecord*> RingingCategories(const ContactRecord& contact)
{
    std::vector<CategoryRecord*> categories;
    CategoryDatabase::CategoriesOfContact(contact, categories);
    std::erase_if(categories,
                  [](const CategoryRecord* category) { return category->kind == kCategoryKindAll; });
    std::reverse(categories.begin(), categories.end());
    return categories;
}

std::u16string RingTone(const ContactRecord* contact)
{
    using CategoryDatabase::BuiltIn;
    if (contact == nullptr)
        return CategoryDatabase::BuiltInRecord(BuiltIn::Third).sound;
    if (!contact->ringTone.view().empty())
        return std::u16string(contact->ringTone.view());
    if (const CompanyRecord* company = CompanyDatabase::FindForContact(*contact);
        company != nullptr && !company->ringTone.empty())
        return company->ringTone;
    for (const CategoryRecord* category : RingingCategories(*contact))
        if (!category->sound.empty())
            return category->sound;
    return CategoryDatabase::BuiltInRecord(BuiltIn::First).sound;
}

// The caller's picture as the imaging component opens it, from the first
// source that has one.
bool OpenCallerPicture(const ContactRecord* contact, platform::ComPtr<IImage>& image, ImageInfo& info)
{
    using CategoryDatabase::BuiltIn;
    if (contact == nullptr)
        return CategoryDatabase::BuiltInRecord(BuiltIn::Third).LoadPicture(image, info);
    if (contact->HasPhoto() && contact->LoadPhoto(image.Out(), info))
        return true;
    if (const CompanyRecord* company = CompanyDatabase::FindForContact(*contact);
        company != nullptr && !company->pictureFileName.empty() && company->LoadPicture(image, info))
        return true;
    for (const CategoryRecord* category : RingingCategories(*contact))
        if (!category->picture.empty() && category->LoadPicture(image, info))
            return true;
    return CategoryDatabase::BuiltInRecord(BuiltIn::First).LoadPicture(image, info);
}

struct DecodeStep {
    uint32_t width;
    uint32_t height;
    FitMode fit;
};

// The sizes "AvatarScaling" tries, best first; the natural size always ends
// the list.
std::vector<DecodeStep> DecodeSteps(DWORD scaling, const ImageInfo& info, int freeHeight)
{
    const ScreenMetrics& screen = GetScreenMetrics();
    const auto w = uint32_t(screen.width);
    const auto h = uint32_t(screen.height);
    std::vector<DecodeStep> steps;
    switch (scaling) {
    case 1:
        steps.push_back({w, h, FitMode::Inside});
        break;
    case 2:
        steps.push_back({w, h, FitMode::Cover});
        steps.push_back({w, h, FitMode::Inside});
        break;
    case 3:
        if (info.Width * 2 >= w && info.Height * 2 >= h)
            steps.push_back({w, h, FitMode::Cover});
        if (info.Width * 2 >= w || int(info.Height) * 2 >= freeHeight)
            steps.push_back({w, uint32_t(std::max(freeHeight, 1)), FitMode::Inside});
        steps.push_back({info.Width * 2, info.Height * 2, FitMode::Inside});
        break;
    default:
        break;
    }
    steps.push_back({0, 0, FitMode::Source});
    return steps;
}

} // namespace

IncomingCallView::IncomingCallView(IncomingCallHost& host) : SkinElement(0), host_(host)
{
    AddChild(std::make_unique<IncomingCallSlider>(*this));
    struct ButtonSpec {
        int id;
        IncomingCallButton::Images images;
    };
    static constexpr ButtonSpec kButtons[] = {
        {kAnswer,
         {SkinImageId::IncomingAnswer, SkinImageId::IncomingAnswer + 1, SkinImageId::IncomingAnswer + 1}},
        {kReject,
         {SkinImageId::IncomingReject, SkinImageId::IncomingReject + 1, SkinImageId::IncomingReject + 1}},
        {kSilence,
         {SkinImageId::IncomingSilence, SkinImageId::IncomingSilence + 1, SkinImageId::IncomingSilence + 1}},
        {kSpeaker,
         {SkinImageId::IncomingSpeaker, SkinImageId::IncomingSpeaker + 1, SkinImageId::IncomingSpeaker + 1}},
        {kIgnore,
         {SkinImageId::IncomingIgnore, SkinImageId::IncomingIgnore + 1, SkinImageId::IncomingIgnore + 1}},
        {kRejectWithSms,
         {SkinImageId::IncomingSmsReply, SkinImageId::IncomingSmsReply + 1,
          SkinImageId::IncomingSmsReply + 1}},
    };
    for (const ButtonSpec& spec : kButtons)
        AddChild(std::make_unique<IncomingCallButton>(spec.id, spec.images, *this));
}

IncomingCallView::~IncomingCallView() = default;

IncomingCallSlider& IncomingCallView::slider() const
{
    return static_cast<IncomingCallSlider&>(*child(0));
}

IncomingCallButton& IncomingCallView::button(int id) const
{
    return static_cast<IncomingCallButton&>(*child(size_t(id)));
}

IncomingCallView::Caller IncomingCallView::caller() const
{
    std::lock_guard guard(lock_);
    return caller_;
}

void IncomingCallView::SetCallerText(const std::u16string& text)
{
    if (!text.empty())
        callerText_.Set(text.substr(0, kCallerTextLimit));
}

void IncomingCallView::Init()
{
    try {
        if (!initialised_) {
            initialised_ = true;
            initRequested_ = false;
            const AppSettings& settings = AppSettings::Instance();
            unlockMode_ = settings.GetUnlock();
            sliderActive_ = settings.GetFlag(SettingsFlag::IncomingSlider) &&
                            (settings.GetFlag(SettingsFlag::IncomingAnswerRow) ||
                             settings.GetFlag(SettingsFlag::IncomingMoreRow));
            unlockTime_ = 0;
            answered_ = false;
            rejected_ = false;
            chooserOpen_ = false;
            silenced_ = false;
            silencePending_ = false;
            volumeKeysReleased_ = false;
            shownTime_ = UpdateTicks();
            const HWND keyWindow = PhoneHost::KeyWindow();
            for (const int key : kOfferKeys)
                Keys::Capture(keyWindow, key);
            Keys::Capture(keyWindow, Keys::kVolumeUp);
            Keys::Capture(keyWindow, Keys::kVolumeDown);
            for (int id = kAnswer; id <= kRejectWithSms; ++id)
                button(id).ClearPress();
        }
        Layout();
        Invalidate();
    } catch (...) {
        WriteLogWarning(u"ICW: i");
        throw 0;
    }
}

void IncomingCallView::Deinit()
{
    try {
        if (initialised_) {
            callerText_.Set({});
            shownTime_ = 0;
            callerChanged_ = false;
            initialised_ = false;
            initRequested_ = false;
            const HWND keyWindow = PhoneHost::KeyWindow();
            for (const int key : kOfferKeys)
                Keys::Release(keyWindow, key, Keys::ReleaseMode::Counted);
            if (!volumeKeysReleased_) {
                volumeKeysReleased_ = true;
                Keys::Release(keyWindow, Keys::kVolumeUp, Keys::ReleaseMode::Counted);
                Keys::Release(keyWindow, Keys::kVolumeDown, Keys::ReleaseMode::Counted);
            }
            PhoneControl::OverrideRingTone({});
            SetKeyLock(false);
        }
        Invalidate();
        for (size_t i = 0; i < childCount(); ++i)
            child(i)->SetVisible(false);
        std::lock_guard guard(lock_);
        ClearCaller();
    } catch (...) {
        WriteLogWarning(u"ICW: t");
        throw 0;
    }
}

void IncomingCallView::SetKeyLock(bool locked)
{
    try {
        if (locked == g_keysLocked)
            return;
        g_keysLocked = locked;
        unlockTime_ = locked ? 0 : UpdateTicks();
        if (!AppSettings::Instance().GetFlag(SettingsFlag::IncomingKeyLock))
            return;
        const HWND keyWindow = PhoneHost::KeyWindow();
        if (locked) {
            for (const int key : kLockKeys)
                Keys::Capture(keyWindow, key);
            EnableHardwareKeyboard(FALSE);
        } else {
            EnableHardwareKeyboard(TRUE);
            for (const int key : kLockKeys)
                Keys::Release(keyWindow, key, Keys::ReleaseMode::Counted);
        }
    } catch (...) {
        WriteLogWarning(u"ICW: l");
        throw 0;
    }
}

int IncomingCallView::ButtonsHeight() const
{
    const AppSettings& settings = AppSettings::Instance();
    const bool answerRow = settings.GetFlag(SettingsFlag::IncomingAnswerRow);
    const bool moreRow = settings.GetFlag(SettingsFlag::IncomingMoreRow);
    int height = settings.GetFlag(SettingsFlag::IncomingSlider) || answerRow
                     ? SkinImageHeight(SkinImageId::IncomingAnswer)
                     : 0;
    if (answerRow && moreRow)
        height = std::min(height, SkinImageHeight(SkinImageId::IncomingButtonBand));
    return height;
}

void IncomingCallView::Layout()
{
    if (!initialised_)
        return;
    const AppSettings& settings = AppSettings::Instance();
    const bool answerRow = settings.GetFlag(SettingsFlag::IncomingAnswerRow);
    const bool moreRow = settings.GetFlag(SettingsFlag::IncomingMoreRow);
    const int w = width();
    const int h = height();
    try {
        IncomingCallSlider& bar = slider();
        if (sliderActive_) {
            SetKeyLock(true);
            const int screenHeight = GetScreenMetrics().height;
            IncomingCallSlider::Images images;
            int sliderHeight = 0;
            int top = 0;
            switch (unlockMode_) {
            case 0:
                sliderHeight = SkinImageHeight(SkinImageId::IncomingSliderTrack);
                top = screenHeight - sliderHeight;
                images = {.knob = SkinImageId::IncomingSliderKnob,
                          .startOverlay = SkinImageId::IncomingSliderStartMark,
                          .endOverlay = SkinImageId::IncomingSliderEndMark + (moreRow ? 1 : 0),
                          .track = SkinImageId::IncomingSliderTrack};
                break;
            case 1:
                sliderHeight = SkinImageHeight(SkinImageId::IncomingSliderKnob) +
                               (answerRow ? SkinImageHeight(SkinImageId::IncomingAnswer) : 0) +
                               (moreRow ? SkinImageHeight(SkinImageId::IncomingSilence) : 0);
                top = screenHeight - sliderHeight;
                images.knob = SkinHasImage(SkinImageId::IncomingSliderTallKnob)
                                  ? SkinImageId::IncomingSliderTallKnob
                                  : SkinImageId::IncomingSliderKnob;
                break;
            default:
                sliderHeight = SkinImageHeight(SkinImageId::IncomingSliderStartPiece);
                top = h - SkinImageHeight(SkinImageId::IncomingAnswer) / 2 - sliderHeight;
                images = {.startOverlay = SkinImageId::IncomingSliderStartPiece,
                          .endOverlay = SkinImageId::IncomingSliderEndPiece + (moreRow ? 1 : 0)};
                break;
            }
            bar.Configure(IncomingCallSlider::Design(std::min<uint32_t>(unlockMode_, 2)), images);
            bar.SetRect({0, top, w, top + sliderHeight});
            bar.Setup();
        }
        bar.SetVisible(sliderActive_);
        bar.SetActive(sliderActive_);
    } catch (...) {
        WriteLogWarning(u"ICW: is");
        throw 0;
    }
    try {
        const bool showButtons = unlockMode_ == 1 || !sliderActive_;
        auto placeRow = [&](std::initializer_list<int> ids, int bottom, bool shown) {
            int rowWidth = 0;
            for (const int id : ids)
                rowWidth += ImageWidth(button(id).images().normal);
            const int top = bottom - SkinImageHeight(button(*ids.begin()).images().normal);
            int x = (w - rowWidth) / 2;
            for (const int id : ids) {
                IncomingCallButton& item = button(id);
                const int itemWidth = ImageWidth(item.images().normal);
                item.SetRect({x, top, x + itemWidth, bottom});
                x += itemWidth;
                item.SetVisible(shown && showButtons);
                item.SetActive(!sliderActive_ && !(id == kSilence && silenced_));
            }
            return top;
        };
        const int firstTop = placeRow({kAnswer, kReject}, h, answerRow);
        placeRow({kSpeaker, kSilence, kRejectWithSms, kIgnore}, answerRow ? firstTop : h, moreRow);
        Invalidate();
    } catch (...) {
        WriteLogWarning(u"ICW: ib");
        throw 0;
    }
}

void IncomingCallView::ClearCaller()
{
    picture_.reset();
    contact_ = nullptr;
    caller_ = {};
}

void IncomingCallView::LoadCaller()
{
    try {
        const std::u16string number = callerText_.Take();
        if (number.empty())
            return;
        std::lock_guard guard(lock_);
        const std::u16string unknown = GetLanguageString(StringId::UnknownNumber);
        const bool known = caller_.hasContact || picture_ != nullptr;
        if (known && caller_.name != unknown)
            return;
        ClearCaller();
        contact_ = ContactsDatabase::FindByNumber(number);
        if (const std::u16string tone = RingTone(contact_); !tone.empty())
            PhoneControl::OverrideRingTone(tone);
        callerChanged_ = true;
        if (contact_ != nullptr) {
            caller_.hasContact = true;
            caller_.simContact = contact_->IsSim();
            caller_.name = contact_->DisplayName();
            caller_.companyLine = contact_->CompanyLine();
            caller_.number = PhoneNumber::Format(number, PhoneNumber::FormatMode::Whole);
            caller_.matchedField =
                caller_.number.empty() ? -1 : PhoneNumber::MatchContact(*contact_, caller_.number);
        } else {
            caller_.name =
                number == unknown ? unknown : PhoneNumber::Format(number, PhoneNumber::FormatMode::Whole);
        }
        Invalidate();
    } catch (...) {
        WriteLogWarning(u"ICW: ici");
        throw 0;
    }
}

void IncomingCallView::LoadCallerPicture()
{
    try {
        // A caller whose contact was deleted keeps the picture it has.
        if (caller_.hasContact && contact_ == nullptr)
            return;
        picture_.reset();
        caller_.pictureWidth = 0;
        caller_.pictureHeight = 0;
        platform::ComPtr<IImage> source;
        ImageInfo info{};
        if (!OpenCallerPicture(contact_, source, info))
            return;
        const int freeHeight =
            GetScreenMetrics().height - ButtonsHeight() - SkinImageHeight(SkinImageId::IncomingCallerBand);
        for (const DecodeStep& step :
             DecodeSteps(AppSettings::Instance().GetAvatarScaling(), info, freeHeight)) {
            Image image;
            const ScaleQuality quality =
                step.fit == FitMode::Source ? ScaleQuality::Bilinear : ScaleQuality::Bicubic;
            if (!image.Decode(source.get(), info, step.width, step.height, step.fit, quality))
                continue;
            image.DitherTo565();
            picture_ = std::make_unique<BitmapImage>(image);
            caller_.pictureWidth = int(picture_->width());
            caller_.pictureHeight = int(picture_->height());
            return;
        }
    } catch (...) {
        WriteLogWarning(u"ICW: lci");
        throw 0;
    }
}

void IncomingCallView::OnContactDeleted(ContactRecord& contact)
{
    std::lock_guard guard(lock_);
    if (contact_ == &contact)
        contact_ = nullptr;
}

void IncomingCallView::OnContactsReloaded()
{
    // A reload makes every record anew.
    std::lock_guard guard(lock_);
    contact_ = nullptr;
}

void IncomingCallView::OnResize(int width, int height)
{
    if (initialised_) {
        std::lock_guard guard(lock_);
        LoadCallerPicture();
    }
    Layout();
    Invalidate();
}

void IncomingCallView::ClosePopupAnswer()
{
    std::atomic<IncomingCallState>& state = IncomingCallWindow::State();
    IncomingCallState shown = IncomingCallState::Shown;
    if (!state.compare_exchange_strong(shown, IncomingCallState::HideRequested))
        return;
    SetVisible(false);
    Invalidate();
    OnShow(false);
}

void IncomingCallView::OnMessageOk(SkinElement* popup)
{
    ClosePopupAnswer();
}

void IncomingCallView::OnMessageCancel(SkinElement* popup)
{
    ClosePopupAnswer();
}

void IncomingCallView::Process()
{
    try {
        if (!initialised_ && initRequested_)
            Init();
        if (!initialised_)
            return;
        // The times are the platform's tick counts; the pass is asked for on
        // the program's.
        const uint32_t shownFor = shownTime_ != 0 ? UpdateTicks() - shownTime_ : 0;
        if (shownTime_ != 0 && shownFor < kCallerWaitMs)
            RequestPassBy(GetTickTotal() + (kCallerWaitMs - shownFor));
        if (shownTime_ != 0 && shownFor >= kCallerWaitMs) {
            shownTime_ = 0;
            std::lock_guard guard(lock_);
            if (callerText_.Get().empty() && contact_ == nullptr && !caller_.hasContact &&
                picture_ == nullptr && caller_.name.empty())
                callerText_.Set(GetLanguageString(StringId::UnknownNumber));
        }
    } catch (...) {
        WriteLogWarning(u"ICW: p1");
        throw 0;
    }
    try {
        LoadCaller();
        if (callerChanged_) {
            callerChanged_ = false;
            std::lock_guard guard(lock_);
            LoadCallerPicture();
            Invalidate();
        }
        const uint32_t unlockedFor = unlockTime_ != 0 ? UpdateTicks() - unlockTime_ : 0;
        if (silencePending_ && (unlockTime_ == 0 || unlockedFor > kUnlockQuietMs)) {
            silencePending_ = false;
            PressVolumeDown();
        } else if (silencePending_) {
            RequestPassBy(GetTickTotal() + (kUnlockQuietMs - unlockedFor) + 1);
        }
        ProcessKeys();
    } catch (...) {
        WriteLogWarning(u"ICW: p2");
        throw 0;
    }
}

int IncomingCallView::SlideOffset() const
{
    if (!sliderActive_ || unlockMode_ != 1)
        return 0;
    const IncomingCallSlider& bar = slider();
    return std::max(0, bar.shownPosition() - bar.startEnd());
}

void IncomingCallView::Draw(Surface& surface, int x, int y)
{
    if (!initialised_) {
        initRequested_ = true;
        return;
    }
    const int w = width();
    const int h = height();
    std::lock_guard guard(lock_);
    try {
        surface.FillRect(x, y, w, h, ElementSkinColor(SkinColorId::IncomingCallBackground));
    } catch (...) {
        WriteLogWarning(u"ICW: draw 1");
        throw 0;
    }
    const int band = SkinImageHeight(SkinImageId::IncomingCallerBand);
    try {
        if (picture_ != nullptr) {
            const int pw = int(picture_->width());
            const int ph = int(picture_->height());
            int px = w / 2 - pw / 2;
            int py = AppSettings::Instance().GetAvatarScaling() == 3 && ph != GetScreenMetrics().height
                         ? band + (h - band - ButtonsHeight()) / 2 - ph / 2
                         : h / 2 - ph / 2;
            // A picture larger than the view loses its edges, never its place.
            const int cutX = std::max(0, -px);
            const int cutY = std::max(0, -py);
            px = std::max(px, 0);
            py = std::max(py, 0);
            if (pw > cutX && ph > cutY)
                picture_->Draw(surface, x + px, y + py, cutX, cutY, pw - cutX, ph - cutY);
        }
    } catch (...) {
        WriteLogWarning(u"ICW: d2");
        throw 0;
    }
    try {
        if (Skin* appSkin = skin()) {
            if (BitmapImage* image = appSkin->GetImage(uint32_t(SkinImageId::IncomingCallerBand)))
                image->Draw(surface, x, y, 0, 0, w, int(image->height()));
        }
        DrawCallerTexts(surface, x, y, band);
    } catch (...) {
        WriteLogWarning(u"ICW: d3");
        throw 0;
    }
    try {
        DrawStatusIcon(surface, x, y, band);
    } catch (...) {
        WriteLogWarning(u"ICW: b");
        throw 0;
    }
    try {
        const AppSettings& settings = AppSettings::Instance();
        const bool answerRow = settings.GetFlag(SettingsFlag::IncomingAnswerRow);
        const bool bandShown = (!answerRow && sliderActive_ && unlockMode_ == 0) ||
                               (answerRow && (unlockMode_ != 2 || !sliderActive_));
        Skin* appSkin = skin();
        BitmapImage* image =
            appSkin != nullptr ? appSkin->GetImage(uint32_t(SkinImageId::IncomingButtonBand)) : nullptr;
        if (bandShown && image != nullptr) {
            const int middle =
                sliderActive_ && unlockMode_ == 0
                    ? ImageWidth(SkinImageId::IncomingSliderTrack)
                    : ImageWidth(SkinImageId::IncomingAnswer) + ImageWidth(SkinImageId::IncomingReject);
            const int side = (w - middle) / 2;
            const int top = y + h - int(image->height()) + SlideOffset();
            if (w - middle > 1) {
                image->Draw(surface, x, top, 0, 0, side, int(image->height()));
                image->Draw(surface, x + w - side, top, 0, 0, side, int(image->height()));
            }
        }
    } catch (...) {
        WriteLogWarning(u"ICW: d");
        throw 0;
    }
}

void IncomingCallView::DrawCallerTexts(Surface& surface, int x, int y, int bandHeight)
{
    Skin* appSkin = skin();
    const ColorSet* colours =
        appSkin != nullptr ? appSkin->GetColorSet(uint32_t(ColorSetId::IncomingCallerText)) : nullptr;
    if (colours == nullptr)
        return;
    AppSettings& settings = AppSettings::Instance();
    const int w = width();
    const int lineWidth = w - 2 * kTextMargin;
    auto measure = [&](HFONT font, std::u16string_view text) {
        RECT extent{0, 0, 0x7FFF, 0x7FFF};
        if (!surface.MeasureText(font, text.empty() ? std::u16string_view(u"0") : text, extent, 0))
            return SIZE{0, 0};
        return SIZE{extent.right - extent.left, extent.bottom - extent.top};
    };

    const std::u16string& first = caller_.name.empty() ? caller_.number : caller_.name;
    HFONT firstFont = settings.GetFont(size_t(FontSlot::CallScreenFirst + 1));
    for (const int slot : {FontSlot::CallScreenFirst, FontSlot::CallScreenFirst + 1}) {
        const HFONT font = settings.GetFont(size_t(slot));
        if (measure(font, first).cx + 10 < w) {
            firstFont = font;
            break;
        }
    }
    const HFONT detailFont = settings.GetFont(size_t(FontSlot::CallScreenFirst + 2));

    std::vector<std::u16string_view> details;
    if (!caller_.name.empty()) {
        if (!caller_.companyLine.empty())
            details.push_back(caller_.companyLine);
        if (!caller_.number.empty())
            details.push_back(caller_.number);
    }
    const int h1 = measure(firstFont, first).cy;
    const int h2 = measure(detailFont, u"0").cy;
    const int n = int(details.size());
    const int gap = (bandHeight - h1 - n * h2) / (n + 2);

    int top = y + gap;
    const bool firstFits = measure(firstFont, first).cx <= lineWidth;
    surface.DrawTextInColorSet(firstFont,
                               (firstFits ? TextFlag::Centre : TextFlag::Ellipsis) | TextFlag::LightEdge,
                               first, {x + kTextMargin, top, x + w - kTextMargin, top + h1}, *colours);
    top += h1 + gap;

    for (const std::u16string_view line : details) {
        const RECT rect{x + kTextMargin, top, x + w - kTextMargin, top + h2};
        int textWidth = measure(detailFont, line).cx;
        const bool numberLine = line.data() == caller_.number.data();
        const int kind = numberLine ? PhoneKindImage(caller_.simContact, caller_.matchedField) : -1;
        BitmapImage* icon = kind >= 0 && appSkin != nullptr ? appSkin->GetImage(uint32_t(kind)) : nullptr;
        const int iconWidth = icon != nullptr ? int(icon->width()) / kPhoneKindFrames : 0;
        const bool fits = textWidth + (icon != nullptr ? iconWidth + kIconGap : 0) <= lineWidth;
        if (fits && icon != nullptr) {
            const int total = iconWidth + kIconGap + textWidth;
            const int left = x + (w - total) / 2;
            icon->DrawFrame(surface, left + iconWidth / 2, top + h2 / 2, kPhoneKindFrame, kPhoneKindFrames);
            const RECT textRect{left + iconWidth + kIconGap, top, left + total + 1, top + h2};
            surface.DrawTextInColorSet(detailFont, TextFlag::LightEdge, line, textRect, *colours);
        } else {
            const bool lineFits = textWidth <= lineWidth;
            surface.DrawTextInColorSet(
                detailFont, (lineFits ? TextFlag::Centre : TextFlag::Ellipsis) | TextFlag::LightEdge, line,
                rect, *colours);
        }
        top += h2 + gap;
    }
}

void IncomingCallView::DrawStatusIcon(Surface& surface, int x, int y, int bandHeight)
{
    Skin* appSkin = skin();
    BitmapImage* image =
        appSkin != nullptr ? appSkin->GetImage(uint32_t(SkinImageId::IncomingStatus)) : nullptr;
    if (image == nullptr)
        return;
    DWORD hardware = 0;
    const bool bluetooth =
        RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", u"Bluetooth", &hardware) == S_OK &&
        (hardware & kBluetoothOn) != 0;
    const int iw = int(image->width());
    const int ih = int(image->height());
    const bool wide = iw > ih;
    const bool video = wide && PhoneControl::IsVideoCallActive();
    int sourceX = 0;
    int shownWidth = iw;
    if (bluetooth && !video && wide) {
        shownWidth = iw / 2;
    } else if (video && !bluetooth) {
        sourceX = iw / 2;
        shownWidth = iw - iw / 2;
    } else if (!bluetooth && !video) {
        return;
    }
    image->Draw(surface, x + width() - shownWidth, y + bandHeight - ih, sourceX, 0, shownWidth, ih);
}
