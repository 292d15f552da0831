// Short names for host files, made as long names on FAT get theirs: a
// host's file name (UTF-8) that the programs cannot type as it is (longer
// than 8.3, a character DOS names forbid, a letter outside code page 437)
// has an alias of its first letters, "~" and a number ("hero_walk_cycle.cli"
// is HERO_W~1.CLI; a name without a letter that can be typed, "日本語.cli",
// is CLIP~1.CLI). Pure code on names: the DOS file services give a folder's
// files their aliases with it, and the page proposes names for the files it
// brings in by the same letters.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace flim {

// Codes (code page 437) a DOS name cannot hold: the controls, the space, the
// dot but as the one between name and extension, "/\[]:|<>+=;,*?, and 254,
// which the programs' name field shows for an empty place.
bool forbiddenInDosName(uint8_t code);

// Whether a host's name is a DOS name as it is: all its characters in code
// page 437, 1 to 8 of them before an optional dot and 1 to 3 after it, none
// forbidden. Case does not matter, as names are found in any case.
bool isDosName(std::string_view hostName);

// The letters a part of a long name gives a short name, in code page 437
// capitals: a character without a code page 437 form, a space and a dot are
// left out, a forbidden one becomes "_".
std::string shortNameLetters(std::string_view part);

// The short name number n (1 and up) of a name's letters and those of its
// extension (at most 3 are kept): as many letters as leave room for "~n"
// in 8, "CLIP" for no letters ("HERO_W~1.CLI", "HERO_~10.CLI", "CLIP~1").
std::string shortName(std::string_view stemLetters, std::string_view extensionLetters, unsigned n);

// The DOS names of the files of one folder, given by their host names in
// any order: the name of each as it is when it is a DOS name, otherwise its
// alias; "" for "." and "..". An alias takes the stem letters of the name
// (leading dots left out) and those of its last extension; its number is the
// lowest that no other file's name or alias has in any case, given to the
// names in their sorted order, so that the same folder gives the same
// aliases and no alias is the name of a file.
std::vector<std::string> dosNamesIn(const std::vector<std::string>& hostNames);

}  // namespace flim
