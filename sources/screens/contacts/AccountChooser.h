// The choice of the account an e-mail is written from, offered when there
// are three or more: a popup list that starts on the first account that is
// not the desktop's mirror.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ContactFieldWindow;
class SkinElement;

// Null when there are too few accounts to choose among.
std::unique_ptr<ContactFieldWindow> MakeAccountChooser(const std::vector<std::u16string>& accounts);
// The account of a chooser closed with an entry selected; none otherwise.
std::optional<std::u16string> ChosenAccount(const SkinElement& chooser);
