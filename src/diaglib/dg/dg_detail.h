#pragma once
// What the engine's own files share and do not offer to operators.
#include <span>
#include <string>
#include <string_view>

namespace broma::dg_detail {

// The first slot whose name and header match (dg_fnds's test), without
// touching the stack or the owners; 0 when none.
int find_scalar(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
                std::string_view name);
// The pair "U" + name, "V" + name ("WND" looked up as "OBS"); false when
// either is missing.
bool find_vector(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
                 std::string_view name, int& u, int& v);
// The current level becomes the owner of slot num when it has none.
void own_if_unowned(int num);

// Closes the current level keeping the given slots; with none given it
// frees only the level's own slots (dg_esub with four zeros would free
// every unsaved slot).
void close_level(int& iret, int n1 = 0, int n2 = 0, int n3 = 0, int n4 = 0);

// The header of slot num (a slot of the store).
void header_of_slot(int num, std::string& time1, std::string& time2, int& level1, int& level2, int& ivcord,
                    std::string& parm);

// The vector names a scalar pop refuses.
bool is_vector_name(std::string_view name);
// The name of slot num, or empty when num names no slot.
std::string slot_name(int num);

// Slot num (which has its array) reads kept, an array of its size that
// someone else owns and keeps, in place of its own memory: it must not be
// written through the slot. False, and nothing lent, for another size.
bool lend_array(int num, std::span<float> kept);
// Every slot reading a lent array takes a copy into its own memory; the
// lender calls it before it changes or frees what it lent. A claim does
// the same for its slot.
void own_lent_arrays();

}  // namespace broma::dg_detail

namespace broma::dg_detail {

// One function of the expression language and its routine (op; nary for
// AND, OR and EOR, which take the argument count).
struct Operator {
  std::string_view name;
  void (*op)(int& iret);
  void (*nary)(int nargs, int& iret);
};

// The operator of that exact name, or null for a name the language does
// not know.
const Operator* find_operator(std::string_view name);
// Every name of the language, in dispatch order (scalar family first).
std::span<const Operator> operator_table();


}  // namespace broma::dg_detail
