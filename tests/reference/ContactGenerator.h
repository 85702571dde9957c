// Address books made up from a seed: names from a dozen languages with their
// accented letters, companies, and one to three numbers each, in the forms
// people store them. The same seed gives the same book.
#pragma once

#include "data/ContactRecord.h"

#include <memory>
#include <random>
#include <string>

namespace Reference {

class ContactGenerator {
public:
    explicit ContactGenerator(uint32_t seed) : random_(seed) {}

    // A store contact for a negative id, a SIM phone-book entry for a
    // positive one; its phones are stored reduced, as the loader keeps them.
    std::unique_ptr<ContactRecord> Contact(int32_t id);
    // A number of the book's kind, at times with the separators people type.
    std::u16string Number(bool withSeparators);
    // A number some contact of the book has, as a caller would send it.
    std::u16string CallerFor(const ContactRecord& contact);
    // Digits of the phone keys, as someone types them on the dial pad.
    std::u16string Typed(size_t length);

    std::mt19937& random() { return random_; }

private:
    size_t Pick(size_t count) { return size_t(random_() % count); }

    std::mt19937 random_;
    // Numbers handed out before, so that some contacts share one.
    std::vector<std::u16string> given_;
};

} // namespace Reference
