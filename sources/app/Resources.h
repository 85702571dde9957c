// Every number the program asks a skin or the language file for, with its
// role. Code names these, never the bare numbers: the skin compiler and the
// language compiler read the same lists, so a skin or language file that
// lacks a number in use fails the build instead of drawing nothing.
//
// Each list entry is X(name, first number, count, role); a count above 1
// names a run of numbers that the code indexes from the first.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// Language strings.
#define TOLVAR_LANGUAGE_STRINGS(X)                                                                           \
    X(KeyLettersFirst, 1, 12, "characters of the phone keys 0 to 9, * and # for the keypad-letter search")   \
    X(CallNoteLabels, 20, 5, "labels of a call note's lines: name, company, number, time, note")             \
    X(NewsFailed, 48, 1, "error shown when the news could not be fetched")                                   \
    X(DialogOk, 70, 1, "button of a message dialog that only tells something")                               \
    X(DialogCancel, 71, 1, "right button of a message dialog that asks to delete or save")                   \
    X(DialogYes, 72, 1, "left button of a message dialog that asks a question")                              \
    X(DialogNo, 73, 1, "right button of a message dialog that asks a question")                              \
    X(DialogDelete, 74, 1, "left button of a message dialog that asks to delete")                            \
    X(DialogSave, 75, 1, "left button of a message dialog that asks to save")                                \
    X(SimWriteFailedCaption, 82, 1, "caption of the message that a contact could not be written to the SIM") \
    X(SimWriteFailed, 83, 1, "message that the SIM is full, missing or refused to take a contact")           \
    X(UssdFailed, 90, 1, "answer shown when a USSD code could not be sent")                                  \
    X(UssdRefused, 91, 1, "answer shown when the network refused a USSD code or its answer did not come")    \
    X(DateGroupFirst, 100, 14,                                                                               \
      "date-group labels of the call lists, one per bucket: today, yesterday, weekdays, "                    \
      "last week, weeks, months, older")                                                                     \
    X(CardGroupFirst, 120, 4,                                                                                \
      "titles of a contact card's field groups: phones, addresses, internet, more details")                  \
    X(RestartQuestion, 140, 1, "question whether to restart the phone after a changed option needs it")      \
    X(NoName, 150, 1, "name shown for a contact without one")                                                \
    X(CategoryUnknown, 151, 1, "built-in category of the contacts none of whose categories is known")        \
    X(CategoryAll, 152, 1, "built-in category that every contact belongs to")                                \
    X(CategoryNoContact, 153, 1, "built-in category of a caller without a contact")                          \
    X(UnknownNumber, 154, 1, "number shown for a caller whose number the line does not give")                \
    X(FavouritesCategory, 155, 1, "contact category that the contacts with a favourite number belong to")    \
    X(NoneText, 160, 1, "value of a list with no entry on, of an entry without value, of an empty path")     \
    X(SizeBytes, 161, 1, "unit after a size in bytes")                                                       \
    X(SizeKilobytes, 162, 1, "unit after a size in kilobytes")                                               \
    X(SizeMegabytes, 163, 1, "unit after a size in megabytes")                                               \
    X(SizeGigabytes, 164, 1, "unit after a size in gigabytes")                                               \
    X(SizeLabel, 165, 1, "label before a file size")                                                         \
    X(MessagesPageName, 307, 1, "name of the messages settings page")                                        \
    X(SystemPageName, 310, 1, "name of the system settings page")                                            \
    X(StartupShortcutOption, 313, 1, "switch that starts the program with the device")                       \
    X(ContactsRedirectOption, 314, 1, "switch that leads the shell's contacts entry to the program")         \
    X(OwnIncomingScreenOption, 315, 1, "switch of the program's own incoming-call screen")                   \
    X(TodayItemOption, 316, 1, "switch of the Today item")                                                   \
    X(NewsOption, 317, 1, "switch that fetches the news")                                                    \
    X(SkinSecurityOption, 318, 1, "switch that lets the platform phone skin dial without its talk key")      \
    X(SystemPageDetail, 319, 1, "second line of the system settings page's row")                             \
    X(ContactsPageName, 330, 1, "name of the contacts settings page")                                        \
    X(ContactsFlagOptionFirst, 331, 9,                                                                       \
      "switches of the contacts settings page: SIM contacts, pictures, default number, company line, "       \
      "letter while scrolling, index bar, letter headers, second tap, picture fill")                         \
    X(ContactsPageDetail, 340, 1, "second line of the contacts settings page's row")                         \
    X(FavouritesCaption, 341, 1, "caption over the favourites and file-as rows of the contacts settings")    \
    X(ContactsSearchOption, 342, 1, "ordered list of the fields the contacts search looks in")               \
    X(FileAsOption, 343, 1, "choice of the name format every contact is filed as")                           \
    X(SkinOption, 350, 1, "choice of the skin")                                                              \
    X(LanguageOption, 351, 1, "choice of the language file")                                                 \
    X(NewsPageName, 352, 1, "name and second line of the news page's row")                                   \
    X(AboutPageName, 353, 1, "name of the about page's row")                                                 \
    X(PhonePageName, 360, 1, "name of the phone settings page")                                              \
    X(CallButtonOption, 361, 1, "choice of the tab the phone key opens")                                     \
    X(KeyFeedbackOption, 362, 1, "choice of the dial pad keys' feedback")                                    \
    X(CallerPictureOption, 363, 1, "choice of how the caller's picture fills the incoming-call screen")      \
    X(AreaCodeOption, 364, 1, "hint and label of the own area code")                                         \
    X(CallVibrationOption, 365, 1, "switch of vibration at call events")                                     \
    X(IncomingSliderOption, 366, 1, "switch of the incoming-call slider")                                    \
    X(IncomingKeyLockOption, 367, 1, "switch that locks the keys under the incoming-call slider")            \
    X(ScreenOffOption, 368, 1, "choice of whether the display stays on during calls")                        \
    X(TouchLockOption, 369, 1, "switch of the in-call touch lock")                                           \
    X(KeyFeedbackFirst, 370, 4,                                                                              \
      "entries of the dial pad keys' feedback: short tone, held tone, vibration, none")                      \
    X(CallerPictureFirst, 374, 3, "entries of the caller's picture after none: fit, fill, full screen")      \
    X(CallButtonTabFirst, 377, 4,                                                                            \
      "entries of the tab the phone key opens: favourites, call log, contacts, dial pad")                    \
    X(AnswerRowOption, 381, 1, "switch of the incoming-call screen's answer row")                            \
    X(MoreRowOption, 382, 1, "switch of the incoming-call screen's second row of buttons")                   \
    X(PhoneSetsDisplay, 383, 1, "entry that leaves the display's sleep to the phone")                        \
    X(PhonePageDetail, 384, 1, "second line of the phone settings page's row")                               \
    X(IncomingCallsCaption, 385, 1, "caption over the incoming-call rows")                                   \
    X(DuringCallsCaption, 386, 1, "caption over the in-call rows")                                           \
    X(KeypadSearchOption, 387, 1, "ordered list of the fields the dial pad's letter search looks in")        \
    X(SliderDesignOption, 388, 1, "choice of the incoming-call slider's design")                             \
    X(FontsPageName, 390, 1, "name of the fonts page")                                                       \
    X(FontsPageDetail, 402, 1, "second line of the fonts page's row")                                        \
    X(NumberMasksPageName, 410, 1, "name of the number masks page")                                          \
    X(NumberMasksPageDetail, 417, 1, "second line of the number masks page's row")                           \
    X(TodayPageName, 430, 1, "name of the Today settings page")                                              \
    X(TodayElementsOption, 431, 1, "ordered list of the Today bar's elements")                               \
    X(TodayElementFirst, 432, 8,                                                                             \
      "names of the Today elements: favourites, recent calls, messages, connections, phone, profile, "       \
      "contacts, dial pad")                                                                                  \
    X(TodayLinesOption, 440, 1, "choice of the lines of the Today panels")                                   \
    X(TodayFavouritesHoldOption, 441, 1, "switch that opens the Today favourites panel on a hold")           \
    X(TodayCallsHoldOption, 442, 1, "switch that opens the Today recent-calls panel on a hold")              \
    X(TodayPageDetail, 443, 1, "second line of the Today settings page's row")                               \
    X(TodayElementsDetail, 444, 1, "second line of the Today elements' row")                                 \
    X(PhoneFieldLabelFirst, 450, 10,                                                                         \
      "labels of a contact's phones on its card and in a new appointment's text: mobile, home, home 2, "     \
      "work, work 2, car, "                                                                                  \
      "radio, preferred, pager, tenth")                                                                      \
    X(EmailLabelFirst, 460, 3, "labels of a contact's e-mail addresses 1 to 3")                              \
    X(WebPageLabel, 463, 1, "label of a contact's web page")                                                 \
    X(AddPhoneLabel, 464, 1, "row of a contact being edited that adds a phone number")                       \
    X(AddSecondaryLabel, 465, 1, "row of a contact being edited that adds an IM address")                    \
    X(AddEmailLabel, 466, 1, "row of a contact being edited that adds an e-mail address")                    \
    X(AddAddressLabel, 467, 1, "row of a contact being edited that adds an address")                         \
    X(NewCategoryTitle, 468, 1, "title of the window that names a new category")                             \
    X(SearchRowPrompt, 469, 1, "prompt in the search row above the contacts list")                           \
    X(SecondaryLabelFirst, 480, 3, "labels of a contact's IM addresses 1 to 3")                              \
    X(WorkFaxLabel, 483, 1, "label of a contact's work fax")                                                 \
    X(WorkAddressLabel, 484, 1, "label of a contact's work address")                                         \
    X(HomeFaxLabel, 485, 1, "label of a contact's home fax")                                                 \
    X(HomeAddressLabel, 486, 1, "label of a contact's home address")                                         \
    X(PostalAddressLabel, 487, 1, "label of a contact's other (postal) address")                             \
    X(BirthdayLabel, 492, 1, "label of a contact's birthday")                                                \
    X(AnniversaryLabel, 493, 1, "label of a contact's anniversary")                                          \
    X(RingToneLabel, 494, 1, "label of a contact's own ring tone")                                           \
    X(CategoriesLabel, 495, 1, "label of a contact's categories")                                            \
    X(NotesLabel, 496, 1, "label of a contact's notes; also the title of their group on the contact card")   \
    X(ManagerLabel, 497, 1, "label of a contact's manager")                                                  \
    X(OtherTextLabelFirst, 498, 4,                                                                           \
      "labels of a contact's further texts: office, customer ID, government ID, children")                   \
    X(SpouseLabel, 502, 1, "label of a contact's spouse")                                                    \
    X(AssistantLabel, 503, 1, "label of a contact's assistant")                                              \
    X(FieldTypeHeading, 504, 1, "heading and name of a contact field window's type choice")                  \
    X(AddressPartFirst, 505, 5, "texts of an address window: street, city, region, postal code, country")    \
    X(NameWindowTitle, 510, 1, "title of the window that edits a contact's name")                            \
    X(NamePartFirst, 511, 4, "texts of a contact's name: given, middle, family name, nickname")              \
    X(NameWorkHeading, 515, 1, "name window's heading over the company, job title and department")           \
    X(NameWorkFirst, 516, 3, "texts of a contact's company, job title and department in the name window")    \
    X(FileAsTitle, 519, 1, "heading and name of the choice of the text a contact is filed as")               \
    X(ChooserRootName, 520, 1, "the file chooser's name of the device's root folder")                        \
    X(FolderCountWord, 521, 1, "word after the count of folders in a file chooser row's counts")             \
    X(FileCountWord, 522, 1, "word after the count of files in a file chooser row's counts")                 \
    X(CameraEntryName, 526, 1, "name of the file chooser's entry that takes a picture")                      \
    X(CameraEntryDetail, 527, 1, "second line of the file chooser's entry that takes a picture")             \
    X(SaveOptionsCaption, 528, 1, "caption of the chooser of the folder to save an option file in")          \
    X(FontLabelFirst, 530, 30, "settings labels of the font slots, in the order of the font slot list")      \
    X(SpeedDialTitle, 570, 1,                                                                                \
      "the dial pad's empty field in speed-dial mode; before the key, a picker's title")                     \
    X(FavouritePickerTitle, 571, 1, "title of the contact picker that adds a favourite")                     \
    X(DeleteCallsCaption, 580, 1, "caption of the questions whether to delete calls of the call log")        \
    X(ContactCaption, 581, 1, "caption of the questions and messages about a contact and its entries")       \
    X(CategoryCaption, 582, 1, "caption of the contacts filter's questions and messages about a category")   \
    X(CompanyCaption, 583, 1, "caption of the contacts filter's questions and messages about a company")     \
    X(ServiceReplyCaption, 584, 1, "caption of the dialog that shows a service code's reply")                \
    X(StartUpCaption, 585, 1, "caption of the start-up dialogs that load the contacts and read the SIM")     \
    X(MemberCount, 600, 1,                                                                                   \
      "second line of a category or company row of the contacts filter: its member count (%d)")              \
    X(NewContactTitle, 602, 1, "title of a new contact of the store; the contact picker's new-contact row")  \
    X(NewSimContactTitle, 603, 1, "title of a new contact of the SIM; the picker's new-SIM-contact row")     \
    X(PictureNotStored, 604, 1, "message that a chosen picture could not be stored")                         \
    X(DeletePhotoQuestion, 605, 1, "whether to delete the picture of a contact, category or company")        \
    X(DeleteRingToneQuestion, 606, 1, "whether to remove the ring tone of the selected category or company") \
    X(DeleteRowCallsQuestion, 607, 1, "whether to delete the calls of the selected call-log row")            \
    X(DeleteAllCallsQuestion, 608, 1, "whether to delete every call the call log shows")                     \
    X(DeleteContactQuestion, 609, 1, "whether to delete the selected contact")                               \
    X(CompanySmsQuestion, 610, 1, "whether to write one SMS to the members of the selected company")         \
    X(DeleteCompanyQuestion, 611, 1, "whether to take the selected company off every member")                \
    X(CategorySmsQuestion, 612, 1, "whether to write one SMS to the members of the selected category")       \
    X(DeleteCategoryQuestion, 613, 1, "whether to take the selected category off every member")              \
    X(CallStripCaption, 614, 1, "first line of the call strip over the main pages, above the call's text")   \
    X(SkinFailure, 616, 1,                                                                                   \
      "message when no usable skin can be loaded; also the text of the start-up dialog loading the "         \
      "contacts")                                                                                            \
    X(SimReadQuestion, 617, 1, "text of the start-up dialog that reads the SIM phone book")                  \
    X(QuitQuestion, 618, 1, "whether to end the program rather than only hide it")                           \
    X(CallNotAnswered, 619, 1, "second line of a contact's call that was not answered")                      \
    X(CallDurationLine, 620, 1, "second line of a contact's answered call, before its duration")             \
    X(EditContactTitle, 622, 1, "title of a contact being edited")                                           \
    X(ContactTitle, 623, 1, "title of a contact's details")                                                  \
    X(TemplatesCommandsGroup, 640, 1, "header of the commands group of the SMS templates window")            \
    X(TemplatesNewSms, 641, 1, "command of the SMS templates window that writes a new SMS")                  \
    X(TemplatesNewMms, 642, 1, "command of the SMS templates window that writes a new MMS")                  \
    X(TemplatesContactCard, 643, 1, "command of the SMS templates window that sends a contact's card")       \
    X(TemplatesGroup, 644, 1, "header of the templates group of the SMS templates window")                   \
    X(SmsTemplateFirst, 660, 4, "default SMS templates")                                                     \
    X(TemplatesPageName, 664, 1, "name of the SMS templates page")                                           \
    X(TemplatesPageDetail, 665, 1, "second line of the SMS templates page's row")                            \
    X(SmsInterfaceOption, 666, 1, "switch that sends texts through the SMS interface first")                 \
    X(MessagesPageDetail, 667, 1, "second line of the messages settings page's row")                         \
    X(StatisticsGroupFirst, 670, 3,                                                                          \
      "titles of the call statistics' later groups: every call, last month, this month")                     \
    X(StatisticsRowFirst, 673, 4,                                                                            \
      "labels of the call statistics' rows: all calls, incoming, outgoing, missed")                          \
    X(StatisticsHoursTime, 677, 1,                                                                           \
      "talk time of a call statistics row from an hour on: hours, minutes, seconds")                         \
    X(StatisticsTime, 678, 1, "talk time of a call statistics row under an hour: minutes, seconds")          \
    X(StatisticsCount, 679, 1, "count line of a call statistics row: the number of calls")                   \
    X(AboutLineFirst, 680, 5, "lines of the about panel above the product name and version")                 \
    X(DialSectionFirst, 690, 6,                                                                              \
      "titles of the dial match list's sections, each before its row count: name, phone, company, "          \
      "internet, address, notes")                                                                            \
    X(SpareSectionName, 696, 1, "name of the search field of the other texts")                               \
    X(TabNameFirst, 700, 4,                                                                                  \
      "names of the tab pages and labels of their tab items: favourites, call log, contacts, dial pad")      \
    X(MenuSms, 704, 1, "menu command that writes an SMS to the selected number")                             \
    X(MenuMoveBack, 705, 1, "menu command that moves the selected favourite one place back")                 \
    X(MenuMoveForward, 706, 1, "menu command that moves the selected favourite one place forward")           \
    X(MenuAddNumberToContact, 708, 1, "menu command that adds the selected call's number to a contact")      \
    X(MenuDelete, 709, 1, "menu command that deletes the selected row or contact")                           \
    X(MenuDeleteAllCalls, 710, 1, "menu command that deletes every call the call log shows")                 \
    X(MenuNewContact, 712, 1, "menu command that starts a new contact")                                      \
    X(MenuSettings, 713, 1, "menu command that opens the settings")                                          \
    X(MenuSpeedDial, 716, 1, "menu command that switches the dial pad's speed-dial mode")                    \
    X(MenuHideOrExit, 717, 1, "menu command that hides the program, or on a long press asks to end it")      \
    X(TemplatesBack, 718, 1, "left soft key of the templates window, pickers and choice lists: cancel")      \
    X(TemplatesSend, 719, 1, "right soft key of the templates window, pickers and choice lists: accept")     \
    X(MenuContactFilterFirst, 720, 3,                                                                        \
      "menu commands that open the contacts filter on a tab: letters, companies, categories")                \
    X(StatisticsBack, 723, 1, "soft key that closes the call statistics and ends a contact field window")    \
    X(MenuOpen, 724, 1, "menu command that opens the selected favourite")                                    \
    X(MenuShowCalls, 725, 1, "menu command that shows the calls of a contact or number")                     \
    X(MenuMore, 726, 1, "menu item that opens the further commands of a contact or its calls")               \
    X(MenuPicture, 727, 1,                                                                                   \
      "menu command that gives the selected category or company a picture, or removes it")                   \
    X(MenuRingTone, 728, 1,                                                                                  \
      "menu command that gives the selected category or company a ring tone, or removes it")                 \
    X(MenuEditContact, 729, 1, "menu command that edits the contact")                                        \
    X(MenuDefaultNumber, 730, 1, "menu command that makes the selected number the contact's default one")    \
    X(ChooserUp, 731, 1, "soft key of the file chooser: the parent folder")                                  \
    X(ChooserOpen, 733, 1, "soft key of the file chooser: open the selected folder or file")                 \
    X(CropTurnLeft, 734, 1, "soft key of the picture crop window: a quarter turn anticlockwise")             \
    X(CropTurnRight, 735, 1, "soft key of the picture crop window: a quarter turn clockwise")                \
    X(MenuCallStatistics, 736, 1, "menu command that shows the call statistics")                             \
    X(MenuSplitByDay, 737, 1, "menu option: the call log's rows are split by day")                           \
    X(MenuGroupCalls, 738, 1, "menu option: the calls of one contact or number share a call-log row")        \
    X(MenuMissedOnly, 739, 1, "menu option: the call log shows only missed calls")                           \
    X(MenuAddFavourite, 740, 1, "menu command that picks a contact to make a favourite")                     \
    X(MenuRemoveFavourite, 741, 1, "menu command that removes the selected favourite")                       \
    X(MenuGridView, 742, 2, "menu option of the favourites' grid view: while off, then while on")            \
    X(MenuLayoutOption, 744, 1, "menu option of the favourites grid's layout")                               \
    X(MenuCopyNumber, 745, 1, "menu command that copies the dial pad's number")                              \
    X(MenuPasteNumber, 746, 1, "menu command that pastes a number into the dial pad")                        \
    X(MenuPhoneApplication, 747, 1, "menu command that hands over to the platform's phone application")      \
    X(MenuAddToFavourites, 748, 1, "menu command that makes the selected contact's number a favourite")      \
    X(OptionsLoad, 749, 1, "settings command: load an option file")                                          \
    X(OptionsSave, 750, 1, "settings command: save an option file")                                          \
    X(OptionsShow, 751, 1, "settings command: show the selected skin's preview, or open a news link")        \
    X(OptionsReset, 752, 1, "settings command: reset fonts or restore the default templates")                \
    X(OptionsAdd, 753, 1, "command that adds an entry to a list, or a new category to the categories")       \
    X(OptionsDelete, 754, 1, "settings command: delete the selected entry of an editable list")              \
    X(OptionsFetch, 755, 1, "settings command: fetch the news now")                                          \
    X(MenuNewAppointment, 756, 1,                                                                            \
      "menu command that makes an appointment with the selected contact or number")                          \
    X(ChooserHome, 757, 1, "soft key of the file chooser: back to the folder it started in")                 \
    X(MenuSendContact, 758, 1, "menu command that sends the contact as a card by message")                   \
    X(CallButtonLabelFirst, 790, 9,                                                                          \
      "labels of the in-call buttons: audio, mute, hold, keypad, contacts, call note, swap, conference, "    \
      "Bluetooth audio")                                                                                     \
    X(CallStateFirst, 800, 6,                                                                                \
      "states of a call in the in-call list: dialing, connected, on hold, conference, ended, busy")          \
    X(CallEnding, 806, 1, "state line of the in-call screen once the user has asked to end the call")        \
    X(IncomingCallTitle, 807, 1, "what the call strip says of a call that is offered")                       \
    X(FontStyleFirst, 810, 4, "font styles after a font's size: bold, italic, underline, ClearType")         \
    X(FontFaceTitle, 814, 1, "name of a font's face choice and title of its page of the device's faces")     \
    X(ResetQuestion, 815, 1, "question whether to reset fonts or restore the default templates")             \
    X(DeleteEntryQuestion, 816, 1, "question whether to delete the selected entry of an editable list")      \
    X(OptionsLoaded, 817, 1, "notice that an option file was loaded; %s is its name")                        \
    X(OptionsNotLoaded, 818, 1, "message that an option file could not be read or is not one")               \
    X(OptionsSaved, 819, 1, "notice that the options were saved; %s is the file's name")                     \
    X(OptionsNotSaved, 820, 1, "message that the options could not be saved to a file")                      \
    X(SwitchOn, 821, 1, "value of a switch that is on")                                                      \
    X(SwitchOff, 822, 1, "value of a switch that is off, and of a switched choice while it is off")          \
    X(FileAsFirst, 826, 9, "names of the contact file-as formats")                                           \
    X(SliderDesignFirst, 835, 3, "entries of the incoming-call slider's design")                             \
    X(RemindersPageName, 838, 1, "name of the reminders page")                                               \
    X(RemindersPageDetail, 839, 1, "second line of the reminders page's row")                                \
    X(RemindersOption, 840, 1, "switch of the reminders")                                                    \
    X(ReminderIntervalFirst, 841, 5, "entries of the reminders' interval")                                   \
    X(ReminderIntervalOption, 846, 1, "choice of the reminders' interval")                                   \
    X(ReminderSpanFirst, 847, 6, "entries of how long reminders go on")                                      \
    X(ReminderSpanOption, 853, 1, "choice of how long reminders go on")                                      \
    X(ReminderVolumeFirst, 854, 7, "entries of the reminders' volume: the phone's, then silent to full")     \
    X(ReminderVolumeOption, 861, 1, "choice of the reminders' volume")                                       \
    X(ReminderVibrationOption, 862, 1, "switch of the reminders' vibration")                                 \
    X(MissedCallsSoundOption, 863, 1, "sound of the missed-calls reminder")                                  \
    X(UnreadSoundOption, 864, 1, "sound of the unread-messages reminder")                                    \
    X(NoNewNews, 865, 1, "notice that the news server had no new items")                                     \
    X(CoverStyleOption, 866, 1, "choice of the favourites' tile look")                                       \
    X(CoverStyleFirst, 867, 4, "entries of the favourites' tile look: plain, cards, round, hexagons")        \
    X(AddFieldCaption, 871, 1, "caption of the window that adds a field to a contact")                       \
    X(CallIdMatchOption, 872, 1, "label and hint of the digits a caller's number is matched on")

// Skin images.
#define TOLVAR_SKIN_IMAGES(X)                                                                                \
    X(PhotoViewShade, 0, 1,                                                                                  \
      "laid over the screen around a contact's full-size photo, dimming what lies behind it")                \
    X(AboutPicture, 1, 1, "picture of the about panel; its lower half holds the about lines")                \
    X(ListEdgeMark, 2, 1, "mark at the right end of an empty list's edge")                                   \
    X(CropTopLeftHandle, 3, 2, "crop frame's top-left handle, whose height sizes both: normal, dragged")     \
    X(CropBottomRightHandle, 5, 2, "crop frame's bottom-right handle: normal, dragged")                      \
    X(CallerPhotoNone, 7, 1,                                                                                 \
      "photo of a caller without one on the in-call screen; its height is the photo square's with two "      \
      "calls")                                                                                               \
    X(HeldCallMark, 8, 1, "mark at the top left of the held call's row when the in-call screen shows two")   \
    X(VolumeTopCap, 9, 1, "top cap of the volume bar; its width is the bar's")                               \
    X(VolumeBottomCap, 10, 1, "bottom cap of the volume bar")                                                \
    X(VolumeSegments, 11, 1,                                                                                 \
      "segment of the volume bar in three cells as wide as the top cap: empty, the one above the level, "    \
      "filled")                                                                                              \
    X(CallVolumePieces, 12, 3,                                                                               \
      "in-call volume slider: the right end, whose width also places the left end and whose height is "      \
      "every piece's; the left end; a step in three frames stacked, each as high as the right end: above "   \
      "the level, at it, below it")                                                                          \
    X(CallVolumeInactivePieces, 15, 3, "the in-call volume slider's three pieces while it is switched off")  \
    X(CallerBackdrop, 18, 1,                                                                                 \
      "optional: picture behind every caller of the in-call screen, in place of the categories' pictures")   \
    X(CallContactsButton, 19, 6, "in-call contacts button: normal, pressed, disabled; then in landscape")    \
    X(CallBluetoothButton, 25, 4,                                                                            \
      "in-call audio button while the Bluetooth audio is on: on, disabled; then in landscape")               \
    X(CallHoldButton, 29, 6,                                                                                 \
      "in-call hold button: normal, held (also pressed), disabled; then in landscape")                       \
    X(CallMuteButton, 35, 6,                                                                                 \
      "in-call mute button: normal, muted (also pressed), disabled; then in landscape")                      \
    X(CallSwapButton, 41, 4,                                                                                 \
      "in-call hold button that swaps the calls or sends a flash: normal, pressed; then in landscape")       \
    X(CallKeypadButton, 45, 6, "in-call keypad button: normal, pressed, disabled; then in landscape")        \
    X(CallConferenceButton, 51, 6,                                                                           \
      "in-call conference button: normal, conference on (also pressed), disabled; then in landscape")        \
    X(CallNoteButton, 57, 6, "in-call call note button: normal, pressed, disabled; then in landscape")       \
    X(CallAudioButton, 63, 6,                                                                                \
      "in-call audio button, whose height is the first row's: earpiece, speaker on (also pressed), "         \
      "disabled; then in landscape, whose height is the row's")                                              \
    X(IncomingStatus, 69, 1,                                                                                 \
      "status icon of the incoming-call band: Bluetooth, video or both; a wide one halves into the two")     \
    X(IncomingSpeaker, 70, 2, "incoming-call answer on speaker button: normal, pressed")                     \
    X(IncomingIgnore, 72, 2, "incoming-call ignore button: normal, pressed")                                 \
    X(IncomingSmsReply, 74, 2, "incoming-call reject with an SMS button: normal, pressed")                   \
    X(IncomingSilence, 76, 2, "incoming-call silence button: normal, pressed")                               \
    X(IncomingAnswer, 78, 2,                                                                                 \
      "incoming-call answer button, whose height is the button rows': normal, pressed")                      \
    X(IncomingReject, 80, 2, "incoming-call reject button: normal, pressed")                                 \
    X(IncomingButtonBand, 82, 1, "band beside the incoming-call answer row, at the screen's bottom")         \
    X(IncomingCallerBand, 83, 1, "band behind the caller's texts at the top of the incoming-call screen")    \
    X(IncomingSliderTrack, 84, 1, "track of the incoming-call slider that slides sideways, centred in it")   \
    X(IncomingSliderKnob, 85, 1,                                                                             \
      "knob of the incoming-call slider; its height is the rising slider's knob room")                       \
    X(IncomingSliderStartMark, 86, 1, "answer mark at the left end of the sideways slider's track")          \
    X(IncomingSliderEndMark, 87, 2, "mark at the right end of the sideways slider's track: reject, unlock")  \
    X(ListRow, 89, 1,                                                                                        \
      "background of a list row that is not selected; also the frame over a contact picture")                \
    X(ListRowSelected, 90, 1, "background of the selected list row")                                         \
    X(ListRowTapped, 91, 1,                                                                                  \
      "background of the selected list row while its text part is tapped; also the call strip")              \
    X(TallRowFirst, 92, 9,                                                                                   \
      "tall row in three parts (top, stretched middle, bottom): normal, selected, pressed; the selected "    \
      "and pressed middles also frame a chosen tile or picture cell; the normal middle, tiled from the "     \
      "top left, is the font chooser's ground")                                                              \
    X(FavouriteCaption, 101, 1, "caption strip under a plain favourite tile; its height is the strip's")     \
    X(GroupHeader, 102, 1, "background of a group header row")                                               \
    X(ListTexture, 103, 1,                                                                                   \
      "texture of an empty list background; also the dial pad's background in landscape")                    \
    X(ListEdge, 104, 1, "edge of an empty list background")                                                  \
    X(HeaderBarFirst, 105, 2, "header bar of a list page, whose height is the bar's: normal, pressed")       \
    X(RowDetailsMark, 107, 1, "mark at the right edge of the selected row")                                  \
    X(RowPictureMark, 108, 1, "mark at the right edge of the selected row while its picture part is tapped") \
    X(CategoryFrame, 109, 2,                                                                                 \
      "picture of a category row without one of its own: normal, then on the selected row")                  \
    X(CompanyFrame, 111, 2,                                                                                  \
      "picture of a company row without one of its own: normal, then on the selected row")                   \
    X(PictureFrame, 113, 1,                                                                                  \
      "frame of a list row's picture, the picture of rows without one; its width is the picture square's")   \
    X(PictureSelected, 114, 1, "picture of the selected list row when the row has none")                     \
    X(CallKindIncoming, 115, 1, "icon of an incoming call")                                                  \
    X(CallKindOutgoing, 116, 1, "icon of an outgoing call")                                                  \
    X(CallKindMissed, 117, 1, "icon of a missed call")                                                       \
    X(StatisticsIconFirst, 118, 4,                                                                           \
      "icons of the call statistics' rows: incoming, outgoing, missed, all calls")                           \
    X(CheckBoxFirst, 122, 2,                                                                                 \
      "check box at the right end of a row that can be chosen: unchecked, then checked")                     \
    X(RingTonePreviewFirst, 124, 2,                                                                          \
      "mark at the right end of a ring-tone row that plays it: play, then stop while it plays")              \
    X(FileChooserAudioIcon, 126, 1, "icon of a sound file in the file chooser")                              \
    X(FileChooserPictureIcon, 127, 1, "icon of a picture file in the file chooser")                          \
    X(FileChooserFolderIcon, 128, 1, "icon of a folder in the file chooser")                                 \
    X(FileChooserShortcutIcon, 129, 1, "icon of a shortcut to a folder in the file chooser")                 \
    X(FileChooserCameraIcon, 130, 1, "icon of the file chooser's entry that takes a picture")                \
    X(FileChooserCardIcon, 131, 1, "icon of the storage card's shortcut in the file chooser")                \
    X(IndexLetterBox, 132, 1, "box behind the index letter shown over a scrolling list")                     \
    X(IndexStripFirst, 133, 6, "index strip: top, middle and bottom, then the same for the pressed strip")   \
    X(PhoneTypeFirst, 139, 8, "icons of the phone number types")                                             \
    X(PhoneTypeSpecial, 147, 1, "icon of the phone entry a page marks as special")                           \
    X(CallerArea, 148, 1, "caller area of the call screens")                                                 \
    X(CallerPhoto, 149, 1, "frame of the caller's photo; its height is the photo height")                    \
    X(CardPhoneIconFirst, 151, 8,                                                                            \
      "icons of a contact's phones by kind on the contact card: mobile, work, home, car, pager, radio, "     \
      "preferred, other")                                                                                    \
    X(CardSimPhoneIcon, 159, 1, "icon of a SIM contact's phone on the contact card")                         \
    X(CardCategoriesIcon, 160, 1, "icon of a contact's categories on the contact card")                      \
    X(CardEmailIcon, 161, 1, "icon of a contact's e-mail addresses on the contact card")                     \
    X(CardFaxIcon, 162, 1, "icon of a contact's faxes on the contact card")                                  \
    X(CardAddressIcon, 163, 1, "icon of a contact's addresses on the contact card")                          \
    X(CardSecondaryIcon, 164, 1, "icon of a contact's IM addresses on the contact card")                     \
    X(CardNotesIcon, 165, 1, "icon of a contact's notes on the contact card")                                \
    X(CardWebIcon, 166, 1, "icon of a contact's web page on the contact card")                               \
    X(CardBirthdayIcon, 167, 1, "icon of a contact's birthday on the contact card")                          \
    X(CardAnniversaryIcon, 168, 1, "icon of a contact's anniversary where it is offered as a field to add")  \
    X(CardRingToneIcon, 169, 1, "icon of a contact's ring tone on the contact card and of a path item")      \
    X(Favourite, 170, 2, "mark of a favourite contact or number: normal, then on the selected row")          \
    X(TemplatesIconFirst, 172, 3,                                                                            \
      "icons of the SMS templates window's commands: new SMS, new MMS, contact card")                        \
    X(DialogFrame, 175, 1, "box of a message dialog, whose size is the box's")                               \
    X(DialogEdge, 176, 1,                                                                                    \
      "edge across the top and bottom of a message dialog; half its height is the margin")                   \
    X(DialogDecoration, 177, 1, "mark left of a message dialog's text")                                      \
    X(DialogProgressBackground, 179, 1, "progress bar of a message dialog, empty")                           \
    X(DialogProgressFill, 180, 1, "fill of a message dialog's progress bar")                                 \
    X(DialogButtonFace, 181, 2, "face of a message dialog's button in three slices: normal, then pressed")   \
    X(DialFieldFirst, 183, 2,                                                                                \
      "number field of the dial pad, repeated across it; its height is the field's: normal, tall")           \
    X(DialPhotoFirst, 185, 2,                                                                                \
      "frame of the dial pad's contact photo, the photo of a contact without one; its height is the "        \
      "photo's: normal field, tall field")                                                                   \
    X(DialListShown, 187, 1,                                                                                 \
      "right end of the dial pad's field while the match list shows, under the count")                       \
    X(DialListHidden, 188, 1, "right end of the dial pad's field while the match list is hidden")            \
    X(DialFieldClearFirst, 189, 2,                                                                           \
      "clear key at the dial pad field's right end in speed-dial mode: normal, pressed")                     \
    X(SpeedDialFree, 191, 1, "mark at the corner of a dial key whose speed-dial slot is free")               \
    X(SpeedDialTaken, 192, 1, "mark at the corner of a dial key whose speed-dial slot holds a contact")      \
    X(DialKeyFirst, 193, 88,                                                                                 \
      "dial pad keys, each normal then pressed, whose size is the key's: add-to-contact portrait, 3:5; "     \
      "call, delete, star, hash, then 0 to 9, each portrait, landscape, 3:5")                                \
    X(MenuBarBackground, 281, 1, "menu bar behind its soft keys, along the bar")                             \
    X(MenuBarCell, 282, 1,                                                                                   \
      "cell of a soft key, whose height is the bar's and width the key's without an image")                  \
    X(MenuBarLabelBox, 283, 1, "box of a soft key's label, whose size is the label's")                       \
    X(MenuBarImageBand, 284, 1, "band of a soft key's image above the label, whose height is the band's")    \
    X(MenuBarItemFirst, 285, 3, "backgrounds of a soft key: normal, selected or open, pressed")              \
    X(MenuBarToggleFirst, 288, 4, "toggle marks of a soft key: off, on, then their second form")             \
    X(MenuBarBottom, 292, 1, "edge under the menu bar's soft keys, whose height is the edge's")              \
    X(MenuBarSideStart, 293, 1, "edge at the left of a menu bar standing at the side of the screen")         \
    X(MenuPopupTop, 294, 1, "edge above a menu's items, whose height is the edge's")                         \
    X(MenuPopupBackground, 295, 1, "menu behind its items")                                                  \
    X(MenuPopupCell, 296, 1, "cell of a menu item, whose size is the item's without an image")               \
    X(MenuPopupSideBackground, 297, 1, "menu behind its items beside a bar at the side of the screen")       \
    X(MenuPopupLabelBox, 298, 1, "box of a menu item's label, whose size is the label's")                    \
    X(MenuPopupImageBand, 299, 1, "band of a menu item's image above the label, whose height is the band's") \
    X(MenuPopupItemFirst, 300, 3, "backgrounds of a menu item: normal, selected or open, pressed")           \
    X(MenuPopupToggleFirst, 303, 4, "toggle marks of a menu item: off, on, then their second form")          \
    X(MenuPopupBottom, 307, 1, "edge under a menu's items, whose height is the edge's")                      \
    X(MenuPopupSideStart, 308, 1, "edge at the left of a menu beside a bar at the side of the screen")       \
    X(CallMenuBarBackground, 309, 1, "soft-key bar of the in-call screen behind its keys")                   \
    X(CallerOverlay, 310, 1, "drawn over the in-call screen's caller area, in place of the caller area")     \
    X(MenuAddToFavouritesIcon, 311, 2,                                                                       \
      "menu icon, then its disabled form: make the selected contact's number a favourite")                   \
    X(TabItemFirst, 313, 8,                                                                                  \
      "icons of the tab items, each then its disabled form: favourites, call log, contacts, dial pad")       \
    X(MenuSmsIcon, 321, 2, "menu icon, then its disabled form: write an SMS")                                \
    X(MenuMoveBackIcon, 323, 2, "menu icon, then its disabled form: move the selected favourite back")       \
    X(MenuMoveForwardIcon, 325, 2, "menu icon, then its disabled form: move the selected favourite forward") \
    X(MenuDefaultNumberIcon, 327, 2,                                                                         \
      "menu icon, then its disabled form: make the selected number the default one")                         \
    X(MenuSpeedDialIcon, 329, 2, "menu icon, then its disabled form: the dial pad's speed-dial mode")        \
    X(MenuNewContactIcon, 331, 2, "menu icon, then its disabled form: new contact")                          \
    X(MenuAddNumberIcon, 333, 2,                                                                             \
      "menu icon, then its disabled form: add the selected call's number to a contact")                      \
    X(MenuDeleteIcon, 335, 2, "menu icon, then its disabled form: delete the selected row or contact")       \
    X(MenuDeleteAllIcon, 337, 2, "menu icon, then its disabled form: delete every call")                     \
    X(MenuSettingsIcon, 339, 2, "menu icon, then its disabled form: settings")                               \
    X(MenuHideOrExitIcon, 343, 2, "menu icon, then its disabled form: hide or end the program")              \
    X(MenuContactFilterIconFirst, 345, 6,                                                                    \
      "menu icons of the contacts filter's tabs, each then its disabled form: letters, companies, "          \
      "categories")                                                                                          \
    X(TemplatesBackKey, 351, 2,                                                                              \
      "cancel soft key of the templates window, pickers and choice lists: normal, pressed")                  \
    X(TemplatesSendKey, 353, 2,                                                                              \
      "accept soft key of the templates window, pickers and choice lists: normal, pressed")                  \
    X(CropTurnLeftKey, 355, 2, "crop window key, then pressed: a quarter turn anticlockwise")                \
    X(CropTurnRightKey, 357, 1, "crop window key, normal and pressed: a quarter turn clockwise")             \
    X(ChooserUpKey, 361, 2, "file chooser key, then pressed: the parent folder")                             \
    X(StatisticsBackKey, 363, 2, "closes the call statistics, ends a field window: normal, pressed")         \
    X(MenuOpenIcon, 365, 2, "menu icon, then its disabled form: open the selected favourite")                \
    X(MenuMoreIcon, 367, 2, "menu icon, then its disabled form: further commands")                           \
    X(MenuEditContactIcon, 369, 2, "menu icon, then its disabled form: edit the contact")                    \
    X(MenuPictureIcon, 371, 1, "menu icon: the picture of the selected category or company")                 \
    X(MenuPictureIconDisabled, 373, 1,                                                                       \
      "disabled form of the menu icon of a category's or company's picture")                                 \
    X(IncomingSliderTallKnob, 374, 1, "knob of the incoming-call slider that rises to unlock the buttons")   \
    X(MenuRingToneIcon, 375, 1, "menu icon: the ring tone of the selected category or company")              \
    X(MenuRingToneIconDisabled, 377, 1,                                                                      \
      "disabled form of the menu icon of a category's or company's ring tone")                               \
    X(MenuAddFavouriteIcon, 379, 2, "add mark, then its disabled form: a favourite, a new category")         \
    X(MenuRemoveFavouriteIcon, 381, 2, "remove mark, then its disabled form: the selected favourite")        \
    X(MenuGridViewIcon, 383, 2, "menu icon of the favourites' grid view: while off, then while on")          \
    X(MenuLayoutOptionIcon, 385, 2, "menu icon, then its disabled form: the favourites grid's layout")       \
    X(MenuMissedOnlyIcon, 387, 1, "menu icon of the call log's missed-calls-only option")                    \
    X(MenuGroupCallsIcon, 388, 2,                                                                            \
      "menu icon, then its disabled form: calls of one contact or number share a row")                       \
    X(MenuSplitByDayIcon, 390, 2, "menu icon, then its disabled form: the call log's rows split by day")     \
    X(MenuCallStatisticsIcon, 392, 2, "menu icon, then its disabled form: call statistics")                  \
    X(MenuCopyNumberIcon, 394, 2, "menu icon, then its disabled form: copy the dial pad's number")           \
    X(MenuPasteNumberIcon, 396, 2, "menu icon, then its disabled form: paste a number into the dial pad")    \
    X(MenuPhoneApplicationIcon, 400, 1, "menu icon of the hand-over to the platform's phone application")    \
    X(CallEndKey, 401, 3,                                                                                    \
      "end-call soft key of the in-call screen alone on its bar: image, pressed background, disabled icon")  \
    X(InCallItemFirst, 404, 6,                                                                               \
      "in-call soft keys: end the call, its pressed background, its disabled icon; "                         \
      "then the same for back to the call; the end key also of the locked in-call screen")                   \
    X(CallUnlockKey, 410, 3,                                                                                 \
      "unlock soft key of the locked in-call screen: image, pressed background, disabled icon")              \
    X(TodayRecentCalls, 413, 2,                                                                              \
      "Today recent-calls element's cell: normal, then pressed or with its panel open")                      \
    X(TodayDialPad, 415, 2, "Today dial pad element's cell: normal, then pressed")                           \
    X(TodayContacts, 417, 2, "Today contacts element's cell: normal, then pressed")                          \
    X(TodayBar, 419, 1,                                                                                      \
      "Today item's bar: its height is the bar's, its width one element's cell; also the favourites cell")   \
    X(TodayFavouritesOpen, 420, 1, "Today favourites element's cell while pressed or with its panel open")   \
    X(TodayPhone, 421, 2, "Today phone element's cell: normal, then pressed")                                \
    X(TodayMessages, 423, 2, "Today messages element's cell: normal, then pressed")                          \
    X(TodayTogglesCell, 425, 1, "cell of the Today connection toggles")                                      \
    X(TodayTogglesCellOpen, 426, 1, "cell of the Today connection toggles while its panel is open")          \
    X(TodayProfileCellFirst, 427, 14,                                                                        \
      "cells of the Today profile element, two per sound profile 0 to 6: normal, then with its panel open")  \
    X(TodayOpenAbove, 441, 1,                                                                                \
      "mark of the Today element whose panel is open above the bar, at its cell's top")                      \
    X(TodayOpenBelow, 442, 1,                                                                                \
      "mark of the Today element whose panel is open below the bar, at its cell's bottom")                   \
    X(TodayBarFiller, 443, 1, "Today item's bar beside the cells, from its left edge")                       \
    X(TodayCallKindFirst, 444, 3,                                                                            \
      "call-kind badge at a Today recent-call tile's bottom right: incoming, missed, outgoing")              \
    X(CountBadgeFirst, 447, 10,                                                                              \
      "count badge at the top right of a Today cell or a tab item: counts 1 to 9, then one for 10 and "      \
      "more, which also marks unread news")                                                                  \
    X(TodayTile, 457, 1, "Today panel tile; the screen width over its height limits the number of elements") \
    X(TodayTilePressed, 458, 1, "over the pressed Today panel tile")                                         \
    X(TodayButtonBusy, 459, 1, "over a Today switch button whose switch is still under way")                 \
    X(TodayButtonPressed, 460, 1, "over the pressed Today switch or profile button")                         \
    X(TodayRadioFirst, 461, 3, "Today phone radio button: on, off, unknown; its size sizes the toggles")     \
    X(TodayBluetoothFirst, 464, 4, "Today Bluetooth button: on, discoverable, off, unknown")                 \
    X(TodayWiFiFirst, 468, 3, "Today Wi-Fi button: on, off, unknown")                                        \
    X(TodayProfileFirst, 471, 7, "Today sound profile buttons 0 to 6; their size sizes the profile panel")   \
    X(TodayAllOffActive, 478, 1, "Today all-radios button while the radios it switched off wait")            \
    X(TodayAllOff, 479, 1, "Today all-radios button, switching every radio off")                             \
    X(TodayDataFirst, 480, 3, "Today packet data button: connected, none, unknown")                          \
    X(SkinPreview, 483, 1, "optional: preview picture of a skin, shown by the settings' skin preview")       \
    X(DatePickerFrame, 484, 1,                                                                               \
      "cell of a date picker column, whose size lays the picker out; tiled behind the column's values")      \
    X(DatePickerColumn, 485, 1,                                                                              \
      "band of a date picker column, whose width is the column's; drawn over it about the centre line")      \
    X(StyleBar, 486, 1,                                                                                      \
      "two halves stacked, each in three slices across: the plain bar (a date label, the font style "        \
      "bar), then a segment that is selected or pressed (a font style toggle that is on)")                   \
    X(StyleSeparator, 487, 1, "line between two font style toggles; its height sets the style bar's margin") \
    X(SliderTrack, 488, 1,                                                                                   \
      "font size slider's track in four quarters across: left end, the part up to the knob, the part "       \
      "after it, right end")                                                                                 \
    X(SliderKnob, 489, 1, "font size slider's knob; half its width keeps the track's ends clear")            \
    X(FontPreviewFrame, 490, 1,                                                                              \
      "font preview button: two rows (normal, pressed) of three slices; a third of its width insets "        \
      "the text")                                                                                            \
    X(FontsPageIcon, 491, 1, "icon of the fonts page's row")                                                 \
    X(SkinOptionIcon, 492, 1, "icon of the skin row")                                                        \
    X(SystemPageIcon, 493, 1, "icon of the system settings page's row")                                      \
    X(LanguageOptionIcon, 494, 1, "icon of the language row")                                                \
    X(NewsPageIcon, 495, 1, "icon of the news page's row")                                                   \
    X(PhonePageIcon, 496, 1, "icon of the phone settings page's row and of the numbers search field")        \
    X(ContactsPageIcon, 497, 1, "icon of the contacts settings page's row")                                  \
    X(NumberMasksPageIcon, 498, 1, "icon of the number masks page's row")                                    \
    X(TodayPageIcon, 499, 1, "icon of the Today settings page's row")                                        \
    X(AboutPageIcon, 500, 1, "icon of the about page's row")                                                 \
    X(CardPersonIcon, 501, 1, "icon of a contact's manager, assistant and children on the contact card")     \
    X(CompanyFieldIcon, 502, 1, "icon of the companies search field")                                        \
    X(SpareFieldIcon, 503, 1, "icon of the other details search field")                                      \
    X(CardOfficeIcon, 504, 1, "icon of a contact's office on the contact card")                              \
    X(CardIdIcon, 505, 1, "icon of a contact's customer and government IDs on the contact card")             \
    X(CardSpouseIcon, 506, 1, "icon of a contact's spouse on the contact card")                              \
    X(DialogCaptionBand, 507, 1, "band behind a message dialog's caption, whose height is the band's")       \
    X(LanguageBadgeFirst, 508, 28,                                                                           \
      "badges of the languages, their code on a tile: zh, cs, da, nl, en, de, el, fi, fr, hu, it, he, "      \
      "ja, ko, no, pl, pt, ro, ru, sk, es, sv, tr, uk, et, th, hr, fa")                                      \
    X(OptionsLoadKey, 536, 2, "settings key, then pressed: load an option file")                             \
    X(OptionsSaveKey, 538, 2, "settings key, then pressed: save an option file")                             \
    X(OptionsResetKey, 540, 2, "key, then pressed: reset fonts or templates; the file chooser's home")       \
    X(OptionsFetchKey, 542, 2, "settings key, then pressed: fetch the news now")                             \
    X(MenuNewAppointmentIcon, 546, 2, "menu icon, then its disabled form: new appointment")                  \
    X(MenuSendContactIcon, 548, 2,                                                                           \
      "menu icon, then its disabled form: send the contact as a card by message")                            \
    X(SearchField, 550, 1,                                                                                   \
      "contacts search field, drawn in three slices across the bar; its height is the search bar's")         \
    X(SearchClear, 551, 1, "clear square at the right end of the contacts search field while it holds text") \
    X(FileChooserFileIcon, 552, 1, "icon of any other file in the file chooser")                             \
    X(ValueBox, 553, 1, "value box of a text item and of a list entry's text field, drawn in three slices")  \
    X(ClearButton, 554, 1, "clear button at the right end of a text item and of a list entry's text field")  \
    X(PinnedMark, 555, 1, "kept decoded with the images every screen needs; its screen names it")            \
    X(SubmenuArrow, 556, 1, "arrow of a menu item or field window row that opens more: normal, selected")    \
    X(IncludeMark, 557, 1,                                                                                   \
      "mark at the right end of a contact field that may be left out; two frames: left out, included")       \
    X(RadioMark, 558, 1, "radio mark of a choice's entry; two square frames: not chosen, chosen")            \
    X(CoverFirst, 559, 12, "favourite tiles of cover styles 1 to 3, four each: empty, mask, frame, overlay") \
    X(CoverIconFirst, 571, 3, "icons of cover styles 1 to 3 where the settings offer them")                  \
    X(IncomingSliderStartPiece, 574, 1,                                                                      \
      "answer piece of the incoming-call slider at the left edge: its trail, then its handle")               \
    X(IncomingSliderEndPiece, 575, 2,                                                                        \
      "piece of the incoming-call slider at the right edge, its handle then its trail: reject, unlock")

// Skin colours.
#define TOLVAR_SKIN_COLORS(X)                                                                                \
    X(CropBackground, 0, 1, "ground of the picture crop window around the picture")                          \
    X(PageText, 1, 1, "text of the phone window's tab names and the dial pad number")                        \
    X(IncomingCallBackground, 3, 1, "background of the incoming-call window")                                \
    X(PageBackground, 10, 1, "background of the phone window's pages")                                       \
    X(TileOutline, 27, 1, "outline of a plain favourite tile and of a picture cell of the file chooser")     \
    X(FavouriteTileDialingTint, 28, 1, "over a plain favourite tile while it dials, by its alpha")           \
    X(TileFill, 30, 1, "plain favourite tile or picture cell behind its picture; the placeholder's ground")  \
    X(IndexFillFirst, 31, 2, "index bar where the skin lacks its images: the highlight, then the strip")     \
    X(SearchRowPromptText, 33, 1, "prompt in the search row above the contacts list")                        \
    X(CallViewBackground, 69, 1,                                                                             \
      "in-call screen behind a caller without a picture; over the locked in-call controls, by its alpha")    \
    X(CallButtonLabelPlaceFirst, 85, 6,                                                                      \
      "where the in-call buttons' labels stand, red the centre x and green the top y in pixels from the "    \
      "button's corner: audio, mute, keypad, contacts, hold, conference or call note")                       \
    X(DialogBackground, 91, 1,                                                                               \
      "over the screen behind a message dialog, its alpha letting the screen show; also the frame of a "     \
      "contact's full-size photo")                                                                           \
    X(TodayTileText, 111, 1, "text of a Today panel tile without a picture")                                 \
    X(TodayPanelEdge, 112, 1, "line of an open Today panel along the bar")                                   \
    X(TodayPanelTint, 113, 1, "tint over the Today background behind a panel, weighed by its alpha")         \
    X(PictureCellFrame, 114, 1, "frame of the chosen picture cell of the file chooser's grid")               \
    X(PictureCellFramePending, 115, 1, "frame of the chosen picture cell about to open")                     \
    X(CoverSelectedTint, 116, 1, "over the picture of the selected cover tile, by its alpha")                \
    X(CoverDialingTint, 117, 1, "over the picture of a cover tile while it dials, by its alpha")             \
    X(SearchEditBackground, 118, 1,                                                                          \
      "background of the edit box of the contacts search and of a list entry's text field")

// Skin colour sets: four colours that one text style draws with.
#define TOLVAR_SKIN_COLOR_SETS(X)                                                                            \
    X(AboutText, 0, 1, "lines of the about panel")                                                           \
    X(DialNumberText, 1, 1, "number typed on the dial pad")                                                  \
    X(DialHintText, 2, 1, "hint line under the number typed on the dial pad")                                \
    X(DatePickerValue, 3, 1, "values of the date picker's columns")                                          \
    X(DialFieldText, 4, 1, "name, company, number and call time in the dial pad's field; the font preview")  \
    X(FontPreviewPressedText, 5, 1, "text of the font preview while it is pressed")                          \
    X(StyleBarText, 6, 2,                                                                                    \
      "text over the style bar: a date label and a font style toggle that is off, then one that is on")      \
    X(RowText, 8, 2, "text of a picture list row: normal, selected; the selected one also the call strip's") \
    X(DisabledRowText, 10, 2, "text of a disabled option row, and a text row's hint: normal, selected")      \
    X(SearchMatch, 12, 2, "the part of a row's text that matches the search: normal, selected")              \
    X(SearchMatchBackground, 14, 2, "background of a search match (its first colour): normal, selected")     \
    X(FavouriteCaptionText, 16, 1, "name in a plain favourite tile's caption strip")                         \
    X(FavouriteTileText, 17, 1, "name inside a plain favourite tile without a picture")                      \
    X(IndexOverlayLetter, 19, 1, "letter over a scrolling list, in its box")                                 \
    X(GroupHeaderText, 20, 1,                                                                                \
      "text of the lists' group headers over their band: the call log's days, the SMS templates' groups")    \
    X(HeaderText, 21, 2, "text of a list page's header bar: normal, pressed")                                \
    X(CoverTileText, 23, 1, "name inside a cover tile without a picture")                                    \
    X(CoverCaptionText, 24, 1, "name on a cover tile's caption")                                             \
    X(IndexLetters, 25, 2, "index bar letters: normal and highlighted")                                      \
    X(MenuBarLabels, 27, 4, "labels of the soft keys: normal, selected or open, pressed, disabled")          \
    X(MenuPopupLabels, 31, 4, "labels of the menu items: normal, selected or open, pressed, disabled")       \
    X(DialogCaption, 35, 1, "caption of a message dialog")                                                   \
    X(DialogText, 36, 1, "text of a message dialog")                                                         \
    X(DialogButton, 37, 2, "label of a message dialog's button: normal, pressed")                            \
    X(IncomingCallerText, 39, 1, "caller's texts on the incoming-call screen")                               \
    X(CallNameText, 40, 1, "caller's name lines on the in-call screen")                                      \
    X(CallDetailText, 41, 1, "state, number and company lines on the in-call screen")                        \
    X(CallButtonLabels, 42, 3, "labels of the in-call buttons: normal, pressed, disabled")                   \
    X(DialMatchCount, 45, 1, "count of matches on the right end of the dial pad's field")

// Font slots of the settings store.
#define TOLVAR_FONT_SLOTS(X)                                                                                 \
    X(ContactLine, 40, 1, "contact lines and the call strip")                                                \
    X(CallStrip, 41, 1, "call strip; the dial pad field's lines after the name; a contact's field values")   \
    X(HeaderBar, 43, 1, "header bars; the time of the call the dial pad shows")                              \
    X(SectionHeader, 44, 1, "section and day headers, and the text of the list pages' header bar")           \
    X(ListDetail, 45, 2, "second lines of the lists")                                                        \
    X(ListSmall, 47, 1, "small list texts")                                                                  \
    X(DialNumberFirst, 50, 3, "dial pad number, largest first")                                              \
    X(DialHint, 53, 1, "dial pad hint line")                                                                 \
    X(DialMatchCount, 54, 1, "dial pad match count")                                                         \
    X(IndexLetter, 60, 2, "index bar letters: normal and highlighted")                                       \
    X(IndexOverlay, 62, 1, "letter over a scrolling list")                                                   \
    X(Buttons, 63, 1, "buttons")                                                                             \
    X(CallScreenFirst, 70, 5, "call screens: large and medium name, detail lines, two-row name and state")   \
    X(Menus, 80, 3, "menus: items, highlighted items, headers")                                              \
    X(Notes, 90, 1, "notes, and the texts of the Today panel tiles")                                         \
    X(TodayFirst, 95, 2, "Today item lines; also the labels of the soft keys, then of the menu items")       \
    X(CallButtons, 97, 1, "call screen buttons")                                                             \
    X(ClockLarge, 98, 1, "large clock")                                                                      \
    X(ClockSmall, 99, 1, "small clock")

// Counts of the current skin format's tables; every number above stays
// below them.
inline constexpr unsigned kSkinImageCount = 577;
// One more than the highest colour number, not the number of named entries: SearchEditBackground
// stands at 118 and takes one number, so the list ends exactly at 119. Numbers below it may stay
// without a name, as 2 and 4 to 9 do. An entry placed at 119 would need this constant at 120 or
// more, and since it describes the tables of the skin format, it can only change together with
// that format.
inline constexpr unsigned kSkinColorCount = 119;
// Counts sets, not single colours, so it is compared with set numbers alone. DialMatchCount at 45
// takes the last place, 45 + 1 = 46. Number 18 has no entry in the list but still counts as a
// place in the table.
inline constexpr unsigned kSkinColorSetCount = 46;

// Turns a list entry into one constant that holds the first number; the count and the role are
// dropped here and survive only in the range tables below. The entry X(TodayRadioFirst, 461, 3,
// ...) becomes an int of value 461, and code reaches the rest of the run by adding 1 or 2. The
// semicolon is part of the macro because the lists put nothing between their entries. Using a name
// twice within one list is a redefinition and stops the build, while giving two names the same
// number is not noticed.
#define TOLVAR_RESOURCE_CONSTANT(name, first, count, role) inline constexpr int name = first;

namespace StringId {
// Each list gets a namespace of its own because the numbers and some names repeat between lists.
// Runs are indexed from their first constant: TodayElementFirst is 432 and has 8 entries, so the
// profile, the sixth element, has its name at 432 + 5 = 437, and TodayLinesOption follows at 440.
// The order inside a run is part of its meaning and is written only in the role text. TabNameFirst
// and CallButtonTabFirst both run favourites, call log, contacts, dial pad, so one tab index fits
// either; reordering one of them breaks that.
TOLVAR_LANGUAGE_STRINGS(TOLVAR_RESOURCE_CONSTANT)
}

namespace SkinImageId {
// Many image runs combine two indexes. DialKeyFirst starts at 193 with 4 images for
// add-to-contact, then 6 for each of 14 keys, which makes 88. In the order its role gives, the
// pressed landscape image of key 5 is 193 + 4 + 9 * 6 + 2 + 1 = 254. CoverFirst holds four images
// for each of the styles 1 to 3, so the frame of style 2 is 559 + 4 + 2 = 565. The plain look is
// the first of the four style names and has no images in that run, so the style number must be
// lowered by one first.
TOLVAR_SKIN_IMAGES(TOLVAR_RESOURCE_CONSTANT)
}

namespace SkinColorId {
// Not every entry is a colour to paint with. The six from CallButtonLabelPlaceFirst, 85 to 90,
// carry label positions in their red and green parts, so treating them as colours, for instance
// when tinting a whole skin, would move the labels. Their order also differs from the button
// labels in StringId: hold is the fifth place, 85 + 4 = 89, but the third label, 790 + 2 = 792.
// One button index therefore cannot serve both runs without a mapping.
TOLVAR_SKIN_COLORS(TOLVAR_RESOURCE_CONSTANT)
}

namespace ColorSetId {
// These constants number whole sets, so they must not be used where a colour number is expected:
// 10 is DisabledRowText here but PageBackground in SkinColorId. Runs with states keep the same
// order of states. MenuBarLabels and MenuPopupLabels both run normal, selected or open, pressed,
// disabled, so state 2 gives 27 + 2 = 29 for a pressed soft key and 31 + 2 = 33 for a pressed menu
// item. RowText, SearchMatch and SearchMatchBackground likewise put the selected form directly
// after the normal one.
TOLVAR_SKIN_COLOR_SETS(TOLVAR_RESOURCE_CONSTANT)
}

namespace FontSlot {
// Unlike the three skin lists above, these number fonts in the settings store, so a changed number
// points the code at another stored font. Some names recur with other values: DialMatchCount is
// slot 54 here and set 45 in ColorSetId, which is why the namespace has to be written out with
// care. In the DialNumberFirst run, 50 to 52, adding one gives a smaller font, since the largest
// comes first. The two slots of TodayFirst do double duty: 95 also draws the soft-key labels and
// 96 the menu items' labels.
TOLVAR_FONT_SLOTS(TOLVAR_RESOURCE_CONSTANT)
}

#undef TOLVAR_RESOURCE_CONSTANT

// Skin images a skin may leave out: the code draws something else without
// them, so the skins the program ships need not hold them.
inline constexpr std::array kOptionalSkinImages{SkinImageId::CallerBackdrop, SkinImageId::SkinPreview};

// The lists as tables, for the tools and tests that check skins and language
// files against them.
struct ResourceRange {
    // The constant's name as text, made from the list entry itself, so it cannot drift from the
    // identifier. It comes without its namespace: a message about DialMatchCount must also say
    // which table it is from, because two lists have an entry of that name. It points to a string
    // literal, which lives as long as the program, so a row can be copied freely.
    const char* name;
    // The lowest number of the run, with the same value as the constant of that name. It is
    // unsigned here while the constants are int. A negative number in a list would not compile,
    // because the rows are built with braces, which refuse such a conversion. Zero is an ordinary
    // number: the image, colour and set lists all begin with it, so it cannot stand for "none".
    uint32_t first;
    // How many numbers in a row the entry covers, 1 for a single one. The last is first + count -
    // 1: LanguageBadgeFirst has 508 and 28, so it ends at 535, and OptionsLoadKey follows at 536.
    // A tool that looks only at first would miss the other 27 badges. The count is not available
    // through the constants, so code that needs the length of a run has to look it up in a table
    // or keep its own number.
    uint32_t count;
    // The description from the list, for people to read; nothing in this header evaluates it.
    // Roles written as several literals over several lines arrive as one text, because the
    // compiler joins neighbouring literals. That is also why each piece but the last ends in a
    // space, and why no comma may stand between the pieces: it would split the role into two macro
    // arguments. Commas inside the quotes do no harm.
    const char* role;
};

// A list may be empty; counting its entries gives an empty array then
// instead of a zero-length C array.
#define TOLVAR_RESOURCE_COUNT(name, first, count, role) +1
// Builds one table row from a list entry: X(SearchField, 550, 1, "...") becomes
// ResourceRange{"SearchField", 550, 1, "..."} and a comma. The comma is needed because the lists
// have no separators, and the one after the last row is allowed in a braced list. The order of the
// values must match the order of the struct's fields; first and count have the same type, so
// swapping them would compile and give wrong ranges.
#define TOLVAR_RESOURCE_RANGE(name, first, count, role) ResourceRange{#name, first, count, role},
// Expands the list twice, once for the size and once for the rows, so the two cannot disagree.
// With TOLVAR_RESOURCE_COUNT each entry adds +1 after the leading 0, so a list of three entries
// gives 0 +1 +1 +1 = 3. The size is the number of entries, not of numbers: a run of 88 images is
// one row. The inner braces are for the array that std::array holds. The argument is the bare name
// of a list macro, which expands only here, where a parenthesis follows it.
#define TOLVAR_RESOURCE_TABLE(list)                                                                          \
    std::array<ResourceRange, 0 list(TOLVAR_RESOURCE_COUNT)>                                                 \
    {                                                                                                        \
        {                                                                                                    \
            list(TOLVAR_RESOURCE_RANGE)                                                                      \
        }                                                                                                    \
    }

// Rows stand in the order of the list, so a row's position is not a string number: row 0 describes
// numbers 1 to 12, and row 1 describes 20 to 24. To find the entry for a number, search for the
// row with first <= number < first + count; 105 falls into DateGroupFirst, which covers 100 to
// 113. The numbers between the rows, such as 13 to 19, are ones the code has no name for. The
// tables must come before the helper macros are undefined below, since the lists expand at the
// place of use.
inline constexpr auto kLanguageStringRanges = TOLVAR_RESOURCE_TABLE(TOLVAR_LANGUAGE_STRINGS);
// Holds the optional images too, and a row has nothing that marks them. A check that a skin is
// complete must therefore leave out the numbers in kOptionalSkinImages, 18 and 483, or it would
// reject skins that the program accepts. Some neighbouring runs order the same things differently:
// StatisticsIconFirst puts all calls last, at 121, while the texts from StatisticsRowFirst put
// them first, at 673. TodayCallKindFirst has missed in second place, and the CallKind entries have
// it third.
inline constexpr auto kSkinImageRanges = TOLVAR_RESOURCE_TABLE(TOLVAR_SKIN_IMAGES);
// The positions part from the colour numbers early: row 2 is IncomingCallBackground, whose number
// is 3, because 2 has no entry. A lookup by index would silently return the wrong role, so go by
// the first field. For the six label places from 85 on, the role is the only sign that the values
// are coordinates, so a tool that lists or edits colours has to treat that row apart.
inline constexpr auto kSkinColorRanges = TOLVAR_RESOURCE_TABLE(TOLVAR_SKIN_COLORS);
// Separate from the colour table because the two count different things and their numbers overlap.
// A row with count 2 stands for two sets, hence eight colours: RowText covers set 8 for a normal
// row and set 9 for the selected one. A tool that reads single colours has to multiply by four
// itself, as first and count are both in sets.
inline constexpr auto kSkinColorSetRanges = TOLVAR_RESOURCE_TABLE(TOLVAR_SKIN_COLOR_SETS);
// The order of this list matters beyond the table: the labels from StringId::FontLabelFirst follow
// it slot by slot. The 19 rows cover 30 slots, the same number as that run has labels. The label's
// place is the sum of the counts before the slot, not the slot number: DialHint is slot 53, but 10
// slots stand before it, so its label is 530 + 10 = 540. Inserting a slot or raising a count
// shifts all later labels, so the language strings and the count of FontLabelFirst must change
// with it.
inline constexpr auto kFontSlotRanges = TOLVAR_RESOURCE_TABLE(TOLVAR_FONT_SLOTS);

#undef TOLVAR_RESOURCE_TABLE
#undef TOLVAR_RESOURCE_RANGE
#undef TOLVAR_RESOURCE_COUNT

// Tells whether each range names at least one number and ends inside a table of size entries. It
// is constexpr so that the static_asserts below can run it while compiling, and takes a span
// because each table is a std::array of its own length, hence of its own type. The size is a
// count, so the highest number allowed is size - 1. The function stops at the first range that
// fails and does not say which one it was.
constexpr bool ResourceRangesWithin(std::span<const ResourceRange> ranges, uint32_t size)
{
    // The sum is the number just after the run, so it may equal size: 575 + 2 = 577 passes for a
    // table of 577, while a count of 3 would give 578 and fail. A count of zero needs its own
    // test, since the sum alone would let it through: first 577 with count 0 also gives 577,
    // though the entry names nothing and its constant would point past the table.
    for (const ResourceRange& range : ranges)
        if (range.count == 0 || range.first + range.count > size)
            return false;
    // Also reached for an empty list, which has no range that could fail. Ranges are not compared
    // with each other, so order, gaps and overlaps have no influence on the result. Raising the
    // count of StyleBarText from 2 to 3, for example, would take in set 8, which is RowText, and
    // still pass. When a run grows, look at the entry that follows it in the list.
    return true;
}
// Evaluated in each source file that includes this header, so an image added past the end stops
// the build at once and not when a skin is drawn. The list is full up to its limit: the last
// entry, IncomingSliderEndPiece, uses 575 and 576. One more image at 577 fails here until
// kSkinImageCount is raised, and that constant has to agree with the skin format. The optional
// images are checked like the others, because they too have a place in the table. The message
// gives no name, so look at the entry changed last.
static_assert(ResourceRangesWithin(kSkinImageRanges, kSkinImageCount),
              "a skin image number lies beyond the image table");
// Each table is compared with its own constant; with kSkinImageCount here, a colour number of 300
// would pass although the colour table ends at 118. The whole run counts, not only its first
// number: the label places from 85 on have 6 entries and end at 85 + 6 = 91, well within 119.
static_assert(ResourceRangesWithin(kSkinColorRanges, kSkinColorCount),
              "a skin colour number lies beyond the colour table");
// Checks set numbers only; that a set consists of four colours plays no part. The limit is reached
// by DialMatchCount, 45 + 1 = 46. The language strings and the font slots are not passed through
// this test, as their numbers are not places in a skin table and this header has no size constant
// for them. A wrong first number or count in those two lists therefore does not show up here, and
// has to be compared by hand with the neighbouring entries.
static_assert(ResourceRangesWithin(kSkinColorSetRanges, kSkinColorSetCount),
              "a colour set number lies beyond the set table");
