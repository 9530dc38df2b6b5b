#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace pardo::paths {

/// The codes that every item answers, in the order in which name searches try them.
inline constexpr std::array<int16_t, 38> commonPropertyList = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 13, 14, 15, 12, 16, 17, 18, 19,
    20, 21, 22, 23, 24, 25, 42, 47, 40, 41, 44, 45, 46, 49, 50, 51, 53, 52, 830,
};

/// A class's property list: the common codes followed by its own.
template <size_t N>
constexpr std::array<int16_t, commonPropertyList.size() + N> withCommonProperties(const std::array<int16_t, N>& own) {
    std::array<int16_t, commonPropertyList.size() + N> list{};
    for (size_t i = 0; i < commonPropertyList.size(); ++i) list[i] = commonPropertyList[i];
    for (size_t i = 0; i < N; ++i) list[commonPropertyList.size() + i] = own[i];
    return list;
}
/// The common codes followed by every other property of the runtime: the list of property 150 and of the items
/// that may stand for any object, and the one in which a "$" name is looked up apart from any item. The first
/// match wins; 231 stands twice.
inline constexpr std::array<int16_t, 400> fullPropertyList = withCommonProperties(std::array<int16_t, 362>{
    61,  62,  63,  64,  65,  66,  76,  67,  68,  69,  70,  71,  72,  73,  74,  75,  114, 100, 101, 102, 103, 104, 105,
    106, 107, 108, 109, 110, 111, 112, 113, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154,
    180, 181, 182, 183, 184, 190, 191, 192, 193, 194, 195, 196, 400, 401, 402, 403, 404, 405, 406, 407, 408, 426, 409,
    410, 411, 412, 413, 414, 415, 416, 417, 418, 419, 420, 421, 422, 423, 424, 427, 425, 440, 441, 442, 443, 444, 445,
    446, 447, 448, 449, 450, 451, 452, 453, 454, 455, 456, 457, 458, 459, 460, 461, 462, 463, 464, 465, 466, 467, 468,
    469, 470, 471, 472, 473, 474, 475, 476, 477, 478, 493, 479, 480, 481, 482, 483, 484, 512, 513, 485, 486, 487, 488,
    489, 515, 516, 517, 495, 496, 497, 722, 723, 490, 491, 492, 500, 501, 502, 503, 504, 505, 506, 507, 508, 509, 520,
    521, 522, 523, 524, 525, 526, 527, 528, 529, 534, 530, 531, 532, 540, 541, 542, 543, 550, 551, 565, 566, 552, 553,
    554, 555, 556, 557, 558, 559, 560, 561, 562, 563, 564, 570, 580, 581, 582, 585, 586, 590, 591, 592, 595, 596, 600,
    601, 602, 603, 604, 605, 620, 621, 622, 623, 624, 625, 630, 631, 632, 640, 641, 642, 643, 644, 645, 646, 648, 660,
    661, 662, 663, 664, 665, 666, 667, 668, 669, 670, 680, 681, 682, 683, 684, 685, 686, 687, 688, 689, 690, 691, 692,
    693, 694, 695, 647, 671, 672, 510, 511, 696, 697, 698, 649, 699, 519, 428, 429, 700, 701, 720, 721, 498, 499, 430,
    730, 731, 732, 733, 734, 533, 518, 702, 653, 210, 211, 212, 231, 232, 233, 230, 234, 250, 251, 252, 253, 254, 255,
    270, 271, 231, 257, 256, 260, 259, 258, 261, 650, 651, 652, 514, 567, 703, 704, 439, 494, 705, 706, 707, 708, 535,
    724, 725, 606, 654, 655, 656, 657, 735, 736, 737, 738, 726, 659, 713, 658, 800, 801, 803, 804, 802, 806, 807, 808,
    809, 810, 811, 677, 235, 262, 678, 714, 679, 799, 869, 246, 369, 32,  934, 719, 34});

/// The name of property n, with its "$"; empty when the code has none.
std::string_view propertyName(int16_t code);
/// The text after the first ":" of the property's text.
std::string_view propertyDescriptionText(int16_t code);
/// The first code of the list whose name equals the text, ignoring case; 0 when none does.
int16_t findPropertyByName(std::span<const int16_t> properties, std::string_view name);
int16_t findCommonPropertyByName(std::string_view name);
bool isRootName(std::string_view name);
/// Whether a property is a group of members; the hidden groups of classes and methods count while a class path is
/// read (ClassPathScope).
bool isItemGroupProperty(int16_t code);
bool isProperty13Name(std::string_view name);

}  // namespace pardo::paths
