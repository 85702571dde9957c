// The companies the contacts name, each with the picture and ring tone the
// user gave it. One module for the whole program: the loading thread
// initialises it after the categories; from then on a contacts listener of
// its own keeps the members current on the user-interface thread. Only the
// pictures and ring tones are kept in the file: the members are found again
// at every start, and a company goes, with its picture, with its last
// member.
#pragma once

#include "data/CompanyRecord.h"
#include "data/ProgressTracker.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

class ContactRecord;

namespace CompanyDatabase {

// Keyed by the company text, compared by its UTF-16 units: the case counts.
using CompanyMap = std::map<std::u16string, std::unique_ptr<CompanyRecord>, std::less<>>;

const CompanyMap& Companies();

// Reads the companies file (when it is missing or unreadable, the newest of
// its companion and its pending copy that reads whole), gives every contact
// of the contacts map its company, drops the companies without members,
// raises the ready flag and saves. False after a failure: the files that
// failed are deleted, and the module stays not ready, keeping what was read.
bool Init(std::u16string_view dataFolder, ProgressTracker* progress);
// Clears the ready flag and destroys every company.
void Clear();
// Takes the companies of the file into the map. A missing file reads
// nothing. False when the file cannot be opened, is of another version or is
// cut short; what was read stays, and nothing is deleted.
bool Load(std::u16string_view path, ProgressTracker* progress);
// Writes the companies file whole, then copies it over its companion. Does
// nothing until the module is ready.
void Save();

bool IsReady();
const std::u16string& PictureFolder();
const std::u16string& FilePath();
const std::u16string& CompanionPath();

// The company the contact names; null for none.
CompanyRecord* FindForContact(const ContactRecord& contact);
// Makes the contact a member of its company, which is made (and announced)
// when it is new; an empty company text names none.
void AddContact(ContactRecord& contact);
void RemoveContact(ContactRecord& contact);
// Every company without members goes with its picture, announced; the file
// is not saved.
void PurgeEmpty();
// AddContact for every contact of the contacts map.
void RebuildFromContacts();
// Takes the company of the record's name out of the map, with its picture
// file deleted, and hands it back; null when the map has none.
std::unique_ptr<CompanyRecord> RemoveCompany(const CompanyRecord& company);

} // namespace CompanyDatabase
