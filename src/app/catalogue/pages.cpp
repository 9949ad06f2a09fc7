// The eleven pages of the catalogue, one table per page, elements in
// creation order. Places are pixels at 96 dpi relative to the parent's
// client area; texts are reproduced exactly, trailing spaces included.
#include "app/catalogue/catalogue.h"

namespace zelvanor {
namespace {

using enum TColour;

// Builds a plain caption. Only the name, kind, place, size, colour and text are set, so every
// other field keeps TPageElement's default: no underline, the default cursor, no hint and
// THandler::None. Such a caption is not a link until Link gives it a handler that OpensAddress
// accepts.
constexpr TPageElement Caption(std::string_view name, int left, int top, int width, int height,
                               TColour colour, std::string_view text)
{
    // Designated initialisers must follow TPageElement's declaration order, so .Caption comes
    // before .FontColor and the skipped fields fall back to their defaults. Naming them out of
    // that order does not compile.
    return {.Name = name, .Kind = TElementKind::Caption, .Left = left, .Top = top, .Width = width,
            .Height = height, .Caption = text, .FontColor = colour};
}

// Builds a text block whose lines arrive as one string joined by '\n'; the block gets no caption,
// handler or hint. A trailing '\n' counts as one more, empty line. For example, Memo3 on the first
// page holds four '\n' with one at the very end, so TLines::count reports five lines and at(4)
// returns "".
constexpr TPageElement TextBlock(std::string_view name, int left, int top, int width, int height,
                                 TColour colour, std::string_view lines)
{
    // .Lines = {lines} fills TLines::Joined with the same view, so no characters are copied. The
    // view points at a string literal, which lives for the whole program, so it never dangles.
    return {.Name = name, .Kind = TElementKind::TextBlock, .Left = left, .Top = top, .Width = width,
            .Height = height, .Lines = {lines}, .FontColor = colour};
}

// Builds a picture element. Picture holds the resource path of the encoded image and Description
// the short wording for assistive technology. Stretch and Proportional stay false here; only Icon
// turns them on.
constexpr TPageElement Picture(std::string_view name, int left, int top, int width, int height,
                               std::string_view picture, std::string_view description)
{
    // Caption and Lines stay empty, so apart from Description a picture element carries no text of
    // its own.
    return {.Name = name, .Kind = TElementKind::Picture, .Left = left, .Top = top, .Width = width,
            .Height = height, .Picture = picture, .Description = description};
}

// The About page's emblem: an icon in a box that stretches proportionally.
constexpr TPageElement Icon(std::string_view name, int left, int top, int width, int height,
                            std::string_view picture, std::string_view description)
{
    // Starts from Picture so the icon gets the same name, place, path and description, then
    // changes that local copy. A constexpr function may modify its own local object, so the result
    // is still a compile-time constant.
    TPageElement e = Picture(name, left, top, width, height, picture, description);
    // Stretch and Proportional are always set together. Image8 on the About page, a 33×33 box, is
    // the only element built through Icon.
    e.Stretch = true;
    e.Proportional = true;
    return e;
}

// Builds a push button with its caption and the handler run on click, which is TForm1's member of
// the same name. The one button in the tables is Button1 on the TK65600B page, which runs
// Button1Click.
constexpr TPageElement Button(std::string_view name, int left, int top, int width, int height,
                              std::string_view caption, THandler onClick)
{
    // The button keeps the default clWindowText colour and the default cursor; only its caption
    // and OnClick differ from a bare element.
    return {.Name = name, .Kind = TElementKind::Button, .Left = left, .Top = top, .Width = width,
            .Height = height, .Caption = caption, .OnClick = onClick};
}

// Builds a group box whose children are a separate constant array placed in the box's own client
// area. The span only refers to that array, so the array must be defined before the page table
// that uses the box, as kGroupBox3Children is before kTabSheet100. Having static storage, it
// outlives every reader.
constexpr TPageElement GroupBox(std::string_view name, int left, int top, int width, int height,
                                std::string_view caption, std::span<const TPageElement> children)
{
    // A group box has no Lines, picture or handler of its own; only Children, which no other
    // builder sets, makes it hold further elements.
    return {.Name = name, .Kind = TElementKind::GroupBox, .Left = left, .Top = top, .Width = width,
            .Height = height, .Caption = caption, .Children = children};
}

// A caption that opens a web address: the hand cursor and a click handler.
constexpr TPageElement Link(TPageElement e, THandler onClick)
{
    // The hand cursor marks the caption as clickable, while colour and underline are left to the
    // caller. So Label56 and Label59 stay clHotLight without underline, and Label_sms2wmr is made
    // blue and underlined through its own arguments.
    e.Cursor = TCursorKind::HandPoint;
    // Any handler is accepted here. Whether a click opens a web address is decided by
    // OpensAddress, which is true for exactly the three handlers passed to Link on the About page.
    e.OnClick = onClick;
    // These builders take the element by value and return a changed copy, so they nest freely.
    // Hinted(Underlined(Link(Caption(...)))) sets Hint, Underline, Cursor and OnClick once each,
    // and the order of nesting does not change the result.
    return e;
}

// Sets only the hint, replacing any earlier one. When builders are nested, the outermost Hinted
// decides the hint.
constexpr TPageElement Hinted(TPageElement e, std::string_view hint)
{
    e.Hint = hint;
    return e;
}

// A purse number: copied on click, with a hint saying so.
constexpr TPageElement Purse(TPageElement e, THandler onClick)
{
    // Purse sets the copy handler but not the hand cursor, so the two purse numbers, Label_wmr and
    // Label_wmz, keep the default cursor. The lime LbCopied1 and LbCopied2 captions beside them
    // start with the text "-".
    e.OnClick = onClick;
    // Hinted is applied last, after OnClick, so the returned element carries both the handler and
    // the fixed "click to copy" hint.
    return Hinted(e, "click to copy");
}

constexpr TPageElement Underlined(TPageElement e)
{
    // Underline is the only font style the page data can carry, and Label_sms2wmr is the only
    // element built with Underlined.
    e.Underline = true;
    return e;
}

// EMIF03-SIM
constexpr TPageElement kTabSheet1[] = {
    Picture("Image1", 234, 27, 245, 175, ":/pictures/emif03-sim.jpg",
            "Схема перемычек EMIF03-SIM, вид сверху, шарики 3×3 без левого верхнего: "
            "верхний ряд — средний с правым (SIMCLKO); средний ряд — левый с правым (SIMRST) "
            "в обход центрального (GND); нижний ряд — левый с правым (SIMIODAO, VSIM)"),
    Caption("Label1", 3, 24, 40, 13, clGreen, "Корпус:"),
    Caption("Label2", 3, 95, 66, 13, clGreen, "Маркировка:"),
    Caption("Label3", 3, 155, 73, 13, clGreen, "Применяется: "),
    Caption("Label4", 3, 225, 134, 13, clGreen, "Симптомы неисправности:"),
    Caption("Label5", 3, 270, 101, 13, clGreen, "Примечание (Nokia) "),
    Caption("Label24", 32, 5, 343, 13, clWindowText, "ЭМИ-Фильтр сим (EMIF03-SIM01, EMIF03-SIM01F2, EMIF03-SIM02F2)"),
    TextBlock("Memo1", 3, 35, 212, 54, clWindowText,
              "серебристо-стеклянный \n"
              "1.57x1.57 мм (SIM01), 1.42x1.42 мм \n"
              "(SIM01F2, SIM02F2), 8 выводов, \n"
              "ключевой (A1) - отсутствует."),
    TextBlock("Memo2", 3, 107, 212, 42, clWindowText,
              "логотип производителя (ST), \n"
              "три буквы - FCT (SIM01), первые две \n"
              "буквы - FC (SIM01F2) и GJ (SIM02F2)."),
    TextBlock("Memo3", 3, 166, 225, 58, clWindowText,
              "на сегодняшний день, присутствует в \n"
              "каждом телефоне Nokia. Также, замечена \n"
              "в рядах телефонов Siemens (S65, CX75, \n"
              "M75, AL21, CF110 и многих других)\n"),
    TextBlock("Memo4", 3, 239, 465, 26, clWindowText,
              "телефон не видит симку, периодически теряет симку, включается только в автономном \n"
              "режиме."),
    TextBlock("Memo5", 3, 284, 477, 42, clWindowText,
              "Также, подобные симптомы могут быть при повреждении цепи среднего вывода батареи \n"
              "(контакт BSI) - подгибаем средний контакт, если утоплен, пробуем с другой батарейкой \n"
              "или с БП, зацепив средний контакт батареи на землю"),
};

// EMIF10-COM01F2
constexpr TPageElement kTabSheet2[] = {
    Caption("Label6", 3, 27, 40, 13, clGreen, "Корпус:"),
    Caption("Label7", 3, 71, 66, 13, clGreen, "Маркировка:"),
    Caption("Label8", 3, 112, 73, 13, clGreen, "Применяется: "),
    Caption("Label9", 3, 209, 134, 13, clGreen, "Симптомы неисправности:"),
    Caption("Label10", 3, 268, 58, 13, clMaroon, "Замечание:"),
    Picture("Image2", 280, 19, 185, 198, ":/pictures/emif10-com01f2.jpg",
            "Схема перемычек EMIF10-COM01F2: A5–A1, A4–A2, B5–B1, B4–B2, C5–C1, C4–C2, "
            "D5–D1, D4–D2, E5–E1, E4–E2; ряд 3 без перемычек"),
    Caption("Label25", 32, 5, 410, 13, clWindowText, "ЭМИ-фильтр дисплея, ЭМИ-фильтр клавиатуры (EMIF10-COM01F2, 25 выводов)"),
    TextBlock("Memo6", 3, 42, 249, 30, clWindowText,
              "серебристо-стеклянный, 2.64x2.64 мм, 25 \n"
              "выводов"),
    TextBlock("Memo7", 3, 82, 249, 28, clWindowText,
              "логотип производителя (ST), первые две \n"
              "буквы - FE."),
    TextBlock("Memo8", 3, 128, 249, 79, clWindowText,
              "Nokia 3230/6260, 6680/6681, 6126/6131/6133, \n"
              "3250 (используются 7 линий), 7370/7373, 6270, \n"
              "6280/6288/6233/6234 (4 шт. В некоторых \n"
              "используются 7-8 линий), 9300/9300i/9500 (4 \n"
              "шт.)...; SonyEricsson K300, K500, K700...; \n"
              "\"Siemens\" C62."),
    TextBlock("Memo9", 3, 223, 465, 45, clWindowText,
              "если поврежден EMIF в цепи клавиатуры - не работает ряд клавиш (столбец \n"
              "клавиатуры, изредка - вся клавиатура), если поврежден EMIF в цепи дисплея - нет \n"
              "изображения на дисплее..."),
    TextBlock("Memo10", 3, 282, 477, 42, clMaroon,
              "для дисплея и клавиатуры всегда используются ОТДЕЛЬНЫЕ микросхемы, поэтому, если \n"
              "увидите в телефоне два одинаковых EMIF10, то не стоит снимать сразу оба - лучше найти \n"
              "интересующий вас по схеме."),
};

// EMIF10-1K010F2
constexpr TPageElement kTabSheet3[] = {
    Caption("Label11", 5, 19, 40, 13, clGreen, "Корпус:"),
    Caption("Label12", 3, 68, 66, 13, clGreen, "Маркировка:"),
    Caption("Label13", 5, 112, 73, 13, clGreen, "Применяется: "),
    Caption("Label14", 5, 209, 134, 13, clGreen, "Симптомы неисправности:"),
    Caption("Label15", 5, 268, 58, 13, clMaroon, "Замечание:"),
    Picture("Image3", 280, 19, 185, 198, ":/pictures/emif10-1k010f2.jpg",
            "Схема перемычек EMIF10-1K010F2: C5–E5, B5–D5, A5–D4, C4–E4, C3–E3, B2–D3, "
            "C2–E2, A2–D2, B1–D1, C1–E1"),
    Caption("Label26", 32, 5, 399, 13, clWindowText, "ЭМИ-фильтр дисплея, ЭМИ-фильтр клавиатуры (EMIF10-1K010F2, 24 вывода)"),
    TextBlock("Memo11", 3, 35, 249, 30, clWindowText,
              "серебристо-стеклянный, 2.57x2.57 мм, 24 \n"
              "вывода, ключевой (A1) - отсутствует."),
    TextBlock("Memo12", 3, 82, 249, 28, clWindowText,
              "логотип производителя (ST), первые две \n"
              "буквы - FD; аналог от фирмы Philips - PH 4035."),
    TextBlock("Memo13", 5, 128, 249, 75, clWindowText,
              "Nokia 1110/1600/1112, \n"
              "3200/6610/6610i/7210/5140/5140i, \n"
              "3220/7260/6020/6021/6030, 6060/6101/6103, \n"
              "6230/6230i/6170/7270, 3650/3660/6600, \n"
              "6070/6080, 6670/7610..."),
    TextBlock("Memo14", 5, 223, 465, 45, clWindowText,
              "если поврежден EMIF в цепи клавиатуры - не работает ряд клавиш (столбец \n"
              "клавиатуры, изредка - вся клавиатура), если поврежден EMIF в цепи дисплея - нет \n"
              "изображения на дисплее..."),
    TextBlock("Memo15", 5, 282, 477, 42, clMaroon,
              "для дисплея и клавиатуры всегда используются ОТДЕЛЬНЫЕ микросхемы, поэтому, если \n"
              "увидите в телефоне два одинаковых EMIF10, то не стоит снимать сразу оба - лучше найти \n"
              "интересующий вас по схеме."),
};

// EMIF10-LCD02F3
constexpr TPageElement kTabSheet4[] = {
    Caption("Label16", 5, 38, 40, 13, clGreen, "Корпус:"),
    Caption("Label17", 5, 85, 66, 13, clGreen, "Маркировка:"),
    Caption("Label18", 5, 134, 73, 13, clGreen, "Применяется: "),
    Caption("Label19", 5, 175, 134, 13, clGreen, "Симптомы неисправности:"),
    Picture("Image4", 280, 38, 185, 198, ":/pictures/emif10-lcd02f3.jpg",
            "Схема перемычек EMIF10-LCD02F3: A5–A2, A4–A1, B5–B2, B4–B1, C5–C2, C4–C1, "
            "D5–D2, D4–D1, E5–E2, E4–E1; ряд 3 без перемычек"),
    Caption("Label27", 32, 5, 400, 13, clWindowText, "ЭМИ-фильтр дисплея, ЭМИ-фильтр клавиатуры (EMIF10-LCD02F3, 24 вывода)"),
    TextBlock("Memo16", 5, 49, 249, 30, clWindowText,
              "серебристо-стеклянный, 1.97x1.97 мм, 24 \n"
              "вывода, вывод B3 - отсутствует."),
    TextBlock("Memo17", 5, 100, 249, 28, clWindowText,
              "логотип производителя (ST), первые \n"
              "две буквы - GY."),
    TextBlock("Memo18", 5, 150, 249, 19, clWindowText,
              "Nokia 2610, 3109c/3110c..."),
    TextBlock("Memo19", 3, 194, 262, 77, clWindowText,
              "если поврежден EMIF в цепи клавиатуры - не \n"
              "работает ряд клавиш (столбец \n"
              "клавиатуры, изредка - вся клавиатура), если \n"
              "поврежден EMIF в цепи дисплея - нет \n"
              "изображения на дисплее..."),
};

// EMIF02-MIC02F2
constexpr TPageElement kTabSheet5[] = {
    Caption("Label20", 13, 27, 40, 13, clGreen, "Корпус:"),
    Caption("Label21", 13, 74, 66, 13, clGreen, "Маркировка:"),
    Caption("Label22", 13, 123, 73, 13, clGreen, "Применяется: "),
    Caption("Label23", 13, 164, 134, 13, clGreen, "Симптомы неисправности:"),
    Picture("Image5", 294, 27, 185, 254, ":/pictures/emif02-mic02f2.jpg",
            "Схема перемычек EMIF02-MIC02F2: A3–B3, A1–B1; ряд 2 без перемычек"),
    Caption("Label28", 41, 8, 393, 13, clWindowText, "ЭМИ-фильтр сигнала сброса дисплея, ЭМИ-фильтр кнопок (EMIF02-MIC02F2)"),
    TextBlock("Memo20", 13, 38, 249, 30, clWindowText,
              "серебристо-стеклянный, 1.57x1.07 мм, 6 \n"
              "выводов."),
    TextBlock("Memo21", 13, 89, 249, 28, clWindowText,
              "логотип производителя (ST), первые две \n"
              "буквы - FJ."),
    TextBlock("Memo22", 13, 139, 249, 19, clWindowText,
              "Nokia 3230/6260, 6670/7610, 3650/3660..."),
    TextBlock("Memo23", 11, 183, 262, 77, clWindowText,
              "если стоит в цепи дисплея - шумы на экране \n"
              "(цветная рябь) вместо изображения, если стоит в \n"
              "цепи кнопок - отказ кнопок"),
};

// EMIF04-MMC02F2
constexpr TPageElement kTabSheet6[] = {
    Caption("Label29", 41, 8, 223, 13, clWindowText, "ЭМИ-фильтр карты MMC (EMIF04-MMC02F2)"),
    Caption("Label30", 13, 27, 40, 13, clGreen, "Корпус:"),
    Caption("Label31", 13, 74, 66, 13, clGreen, "Маркировка:"),
    Caption("Label32", 13, 123, 73, 13, clGreen, "Применяется: "),
    Caption("Label33", 13, 164, 134, 13, clGreen, "Симптомы неисправности:"),
    Picture("Image6", 240, 27, 239, 198, ":/pictures/emif04-mmc02f2.jpg",
            "Схема перемычек EMIF04-MMC02F2: A3–A2, B3–B1, C3–C1, D3–D1; "
            "резисторы 100к: A2–B2 и C2–C1"),
    TextBlock("Memo24", 13, 38, 221, 30, clWindowText,
              "серебристо-стеклянный, 1.57x2.07 мм, 11 \n"
              "выводов, ключевой (A1) - отсутствует."),
    TextBlock("Memo25", 13, 89, 221, 28, clWindowText,
              "логотип производителя (ST), первые две \n"
              "буквы - FH."),
    TextBlock("Memo26", 13, 139, 212, 19, clWindowText,
              "Nokia с интерфейсом MMC"),
    TextBlock("Memo27", 13, 183, 221, 77, clWindowText,
              "телефон либо совсем не видит карту \n"
              "памяти, либо говорит, что карта памяти \n"
              "неисправна или не отформатирована"),
};

// LP3928TLX-1828
constexpr TPageElement kTabSheet7[] = {
    Caption("Label34", 32, 5, 213, 13, clWindowText, "Контроллер карты MMC (LP3928TLX-1828)"),
    Caption("Label35", 3, 53, 40, 13, clGreen, "Корпус:"),
    Caption("Label36", 3, 100, 66, 13, clGreen, "Маркировка:"),
    Caption("Label37", 3, 133, 73, 13, clGreen, "Применяется: "),
    Caption("Label38", 5, 220, 134, 13, clGreen, "Симптомы неисправности:"),
    Caption("Label39", 5, 275, 58, 13, clMaroon, "Замечание:"),
    Picture("Image7", 183, 71, 299, 145, ":/pictures/lp3928tlx-1828.jpg",
            "Стабилизатор LP2985AIM5-3.0 (Sams A800 -> U103) на площадках LP3928TLX-1828: "
            "On/Off – A4, GND – A3, Vin – A1, Vout – B1; перемычки C4–C1, D4–D1, D3–D2"),
    TextBlock("Memo28", 3, 70, 181, 30, clWindowText,
              "матово-черный стеклянный, \n"
              "2.0x2.0 мм, 16 выводов."),
    TextBlock("Memo29", 3, 115, 174, 17, clWindowText,
              "последние три буквы - L8B."),
    TextBlock("Memo30", 5, 149, 172, 65, clWindowText,
              "Nokia с интерфейсом MMC.\n"
              "(в 3230/6260 - 2 штуки. Второй \n"
              "используется \"не по \n"
              "назначению\" в цепях \n"
              "POP-порта)"),
    TextBlock("Memo31", 3, 235, 465, 41, clWindowText,
              "телефон либо совсем не видит карту памяти, либо говорит, что карта памяти \n"
              "неисправна или не отформатирована, может периодически \"терять\" карту - например, \n"
              "выдавать сообщение \"Карта памяти извлечена\""),
    TextBlock("Memo32", 5, 289, 477, 55, clMaroon,
              "из-за матового корпуса, маркировка паянного чипа (во флюсе) нечитаема. Найти \n"
              "ключевой вывод в таком состоянии можно только под микроскопом - со стороны шариков, \n"
              "ну, или при определенном умении пользоваться мультиметром.\n"),
    TextBlock("Memo33", 5, 24, 408, 30, clWindowText,
              "Представляет из себя переключаемый двунаправленный преобразователь \n"
              "уровней и стабилизаторы 1.8 и 2.8 вольта в одном корпусе."),
};

// IHF Amp
constexpr TPageElement kTabSheet8[] = {
    Caption("Label40", 24, 3, 422, 13, clWindowText, "Одноканальные усилители звука (IHF Amp) (LM4890ITLX, LM4890IBLX, LM4990ITLX)"),
    Caption("Label41", 3, 53, 40, 13, clGreen, "Корпус:"),
    Caption("Label42", 3, 100, 66, 13, clGreen, "Маркировка:"),
    Caption("Label43", 3, 159, 73, 13, clGreen, "Применяется: "),
    Caption("Label44", 3, 205, 134, 13, clGreen, "Симптомы неисправности:"),
    Caption("Label45", 11, 275, 58, 13, clMaroon, "Замечание:"),
    TextBlock("Memo34", 5, 24, 436, 30, clWindowText,
              "Представляют из себя управляемые однокристальные усилители НЧ до 1 ватта на \n"
              "нагрузке в 8 Ом (LM4890) и до 2-х ватт на нагрузке 4 Ома (LM4990)."),
    TextBlock("Memo35", 3, 70, 446, 30, clWindowText,
              "матово-черный, либо серебристо-стеклянный, 1.51x1.51 мм, 9 выводов (LM4890); \n"
              "1.46x1.46 мм, 9 выводов (LM4990)."),
    TextBlock("Memo36", 3, 115, 262, 46, clWindowText,
              "LM4890IBLX - третья буква G, ниже P \n"
              "LM4890ITLX - третья буква G, ниже A8 \n"
              "LM4990ITLX - третья буква G, ниже D2"),
    TextBlock("Memo37", 3, 178, 476, 28, clWindowText,
              "Nokia 2112/2116/2118/2125, 2300/2600, 2650, 3100/6100, 3108, 3120, 3230/6260, 6670/7610, \n"
              "3650/3660/6600/NGage/QD..."),
    TextBlock("Memo38", 3, 217, 476, 52, clWindowText,
              "отсутствие звука мелодий и громкой связи. Линии до динамика проверены (часто \n"
              "последовательно с динамиком стоят катушки, которые любят обрываться). Также, при \n"
              "резком уменьшении громкости мелодий/громкой связи, как правило, после попадания в \n"
              "телефон жидкости.\n"),
    TextBlock("Memo40", 3, 293, 477, 39, clMaroon,
              "на матовом чёрном корпусе, маркировка паянного чипа (во флюсе) нечитаема. Найти \n"
              "ключевой вывод в таком состоянии можно только под микроскопом - со стороны шариков, \n"
              "ну, или при определенном умении пользоваться мультиметром."),
};

// TK65600B-G
constexpr TPageElement kTabSheet9[] = {
    Caption("Label46", 24, 3, 265, 13, clWindowText, "Генератор подсветки = White LED Driver (TK65600B)"),
    Caption("Label47", 3, 53, 40, 13, clGreen, "Корпус:"),
    Caption("Label48", 3, 100, 66, 13, clGreen, "Маркировка:"),
    Caption("Label49", 3, 151, 73, 13, clGreen, "Применяется: "),
    Caption("Label50", 3, 194, 134, 13, clGreen, "Симптомы неисправности:"),
    Caption("Label51", 3, 237, 367, 13, clMaroon, "Вариант замены перемычками: НЕВОЗМОЖЕН - ЭТО ПРЕОБРАЗОВАТЕЛЬ "),
    TextBlock("Memo41", 5, 24, 436, 30, clWindowText,
              "Представляют из себя DC-DC преобразователь, дающий на выходе ок.15 вольт \n"
              "при питании 2.7-5.5 вольта. Повышение напряжения происходит на катушке 22 \n"
              "мкГн"),
    TextBlock("Memo42", 3, 70, 462, 30, clWindowText,
              "серебристо-стеклянный, 1.50x1.50 мм, 8 выводов (3х3, центральный B2 - отсутствует)"),
    TextBlock("Memo43", 13, 119, 269, 34, clWindowText,
              "не уточнена"),
    TextBlock("Memo44", 3, 170, 476, 18, clWindowText,
              "большинство телефонов Nokia DCT-4, WD-2 и BB5 с цветным дисплеем"),
    TextBlock("Memo45", 3, 213, 476, 18, clWindowText,
              "отсутствие подсветки дисплея и, обычно, клавиатуры"),
    TextBlock("Memo46", 2, 256, 477, 65, clMaroon,
              "(три светодиода в последовательном включении потребуют 15 вольт для нормального \n"
              "свечения. Вариант разбирания дисплея и соединение светодиодов в параллель НЕ \n"
              "РАССМАТРИВАЕТСЯ как совсем уж кулибинский метод). Вариант замены навесным \n"
              "монтажом с помощью микросхемы LTYN от Samsung C100 тоже отвергнут"),
    Button("Button1", 288, 120, 105, 25, "Схема включения", THandler::Button1Click),
};

// EMIF07-LCD02F3
constexpr TPageElement kTabSheet10[] = {
    // The title names this page's own part and its 18 balls.
    Caption("Label60", 32, 5, 400, 13, clWindowText, "ЭМИ-фильтр дисплея, ЭМИ-фильтр клавиатуры (EMIF07-LCD02F3, 18 выводов)"),
    Caption("Label61", 5, 38, 40, 13, clGreen, "Корпус:"),
    Caption("Label62", 3, 93, 66, 13, clGreen, "Маркировка:"),
    Caption("Label63", 3, 150, 73, 13, clGreen, "Применяется: "),
    Caption("Label64", 3, 261, 134, 13, clGreen, "Симптомы неисправности:"),
    Picture("Image9", 143, 24, 333, 257, ":/pictures/emif07-lcd02f3.jpg",
            "Схема перемычек EMIF07-LCD02F3: D5–D2, D4–D1, C5–C2, C4–C1, B5–B1, A5–A2, A4–A1; "
            "столбец 3 без перемычек"),
    TextBlock("Memo47", 5, 57, 102, 30, clWindowText,
              "Нет данных"),
    TextBlock("Memo48", 3, 112, 121, 17, clWindowText,
              "Нет данных"),
    TextBlock("Memo49", 3, 169, 121, 19, clWindowText,
              "Nokia 3110с, 6300"),
    TextBlock("Memo50", 3, 287, 470, 41, clWindowText,
              "если поврежден EMIF в цепи клавиатуры - не работает ряд клавиш (столбец клавиатуры, \n"
              "изредка - вся клавиатура), если поврежден EMIF в цепи дисплея - нет изображения на \n"
              "дисплее..."),
};

// GroupBox3's elements, placed in its own client area.
constexpr TPageElement kGroupBox3Children[] = {
    Purse(Caption("Label_wmr", 9, 22, 79, 13, clWindowText, "R173846209358"), THandler::Label_wmrClick),
    Caption("LbCopied1", 95, 22, 4, 13, clLime, "-"),
    Purse(Caption("Label_wmz", 9, 41, 78, 13, clWindowText, "Z280734165982"), THandler::Label_wmzClick),
    Caption("LbCopied2", 95, 40, 4, 13, clLime, "-"),
    Hinted(Underlined(Link(Caption("Label_sms2wmr", 9, 60, 44, 13, clBlue, "sms2wmr"), THandler::Label_sms2wmrClick)),
           "Пополнение wmr через смс"),
    Caption("Label54", 65, 60, 172, 13, clWindowText, "Пополнение Webmoney  через смс"),
};

// About
constexpr TPageElement kTabSheet100[] = {
    Icon("Image8", 360, 24, 33, 33, ":/pictures/about-emblem.ico",
            "Эмблема: синий щит с белой птицей, жёлтым кругом и волнистыми полосами"),
    Caption("Label52", 48, 16, 75, 13, clWindowText, "ZelvanoR v1.0.0"),
    Caption("Label53", 48, 40, 90, 13, clWindowText, "Freeware © 2008"),
    Caption("Label55", 48, 64, 187, 13, clWindowText, "Tarvo aka Tarvonik - Программирование "),
    Link(Caption("Label56", 48, 83, 32, 13, clHotLight, "Purrlo"), THandler::Label56Click),
    Caption("Label57", 86, 83, 110, 13, clWindowText, "- Подбор информации"),
    Caption("Label58", 48, 104, 87, 13, clWindowText, "По мотивам темы"),
    Link(Caption("Label59", 141, 104, 200, 13, clHotLight, "FAQ: СТЕКЛЯШКИ В ТЕЛЕФОНАХ NOKIA"), THandler::Label59Click),
    GroupBox("GroupBox3", 16, 226, 249, 87, "Спасибо можно говорить сюда:", kGroupBox3Children),
};
// Positional initialisers follow TCataloguePage's field order: Name, ListText, TabCaption,
// Enabled, Elements. Each kTabSheet array becomes a span of its own length. Only TabSheet9,
// TabSheet10 and TabSheet100 are enabled. TabSheet9 is the only page whose tab caption,
// "TK65600B", differs from its list text, "TK65600B-G". The array has kPageCount entries, so
// listing a twelfth does not compile.
constexpr TCataloguePage kPages[kPageCount] = {
    {"TabSheet1", "EMIF03-SIM", "EMIF03-SIM", false, kTabSheet1},
    {"TabSheet2", "EMIF10-COM01F2", "EMIF10-COM01F2", false, kTabSheet2},
    {"TabSheet3", "EMIF10-1K010F2", "EMIF10-1K010F2", false, kTabSheet3},
    {"TabSheet4", "EMIF10-LCD02F3", "EMIF10-LCD02F3", false, kTabSheet4},
    {"TabSheet5", "EMIF02-MIC02F2", "EMIF02-MIC02F2", false, kTabSheet5},
    {"TabSheet6", "EMIF04-MMC02F2", "EMIF04-MMC02F2", false, kTabSheet6},
    {"TabSheet7", "LP3928TLX-1828", "LP3928TLX-1828", false, kTabSheet7},
    {"TabSheet8", "IHF Amp", "IHF Amp", false, kTabSheet8},
    {"TabSheet9", "TK65600B-G", "TK65600B", true, kTabSheet9},
    {"TabSheet10", "EMIF07-LCD02F3", "EMIF07-LCD02F3", true, kTabSheet10},
    {"TabSheet100", "About", "About", true, kTabSheet100},
};

// The diagram viewer's circuit picture.
constexpr TPageElement kViewerImage = Picture(
    "Image1", 0, 0, 641, 361, ":/pictures/tk65600b-circuit.jpg",
    "Схема включения TK65600B: батарея и конденсатор 1 мкФ на VDD (B1); катушка 22 мкГн "
    "(TOKO D3313FB) от питания к IND (C2); от VOUT (C1) три светодиода последовательно "
    "к FB (B3), от FB резистор 33 Ом на землю; выходной конденсатор 1 мкФ; PGND (C3) и "
    "AGND (A1) на земле; ENABLE (A2) — вход; A3 (N/C) не подключён");

}  // namespace

// Returns all eleven pages in list order as a read-only view over kPages. kPages has static
// storage, so the span stays valid for the whole run.
std::span<const TCataloguePage> Catalogue()
{
    // The array converts to a span of its declared length, kPageCount, with no copy of the page
    // data.
    return kPages;
}

// Maps a list position to its page, reporting a bad position with nullptr rather than an
// exception. PageAt(8) gives TabSheet9 and PageAt(10) the About page, while PageAt(-1) or
// PageAt(11) gives nullptr, which callers must test before use.
const TCataloguePage* PageAt(int position)
{
    // Both ends are checked: a negative position would index before kPages and one of kPageCount
    // or more past its end.
    if (position < 0 || position >= kPageCount)
        return nullptr;
    // The returned pointer refers into the static table, so it stays valid for the whole program
    // and must not be freed.
    return &kPages[position];
}

// Hands out a reference to kViewerImage, a constant with static storage, so the reference never
// dangles. The picture sits at 0,0 and is 641×361 pixels at 96 dpi.
const TPageElement& ViewerImage()
{
    return kViewerImage;
}

// Decides which click handlers open a web address. The three that do are the ones Link attaches on
// the About page, whose targets are built in addresses.h.
bool OpensAddress(THandler handler)
{
    // Every enumerator is listed and there is no default case, so a compiler that warns about
    // unhandled enumeration values flags this switch when a handler is added to THandler.
    switch (handler) {
    // Label56Click, Label59Click and Label_sms2wmrClick fall through to the same true result.
    case THandler::Label56Click:
    case THandler::Label59Click:
    case THandler::Label_sms2wmrClick: return true;
    // The purse handlers and Button1Click do something on click but open no address, so they
    // report false, as None does.
    case THandler::None:
    case THandler::Button1Click:
    case THandler::Label_wmrClick:
    case THandler::Label_wmzClick: return false;
    }
    // Reached only for a value outside the named enumerators, such as one cast from an
    // out-of-range integer. Such a value is treated as not opening an address.
    return false;
}

}  // namespace zelvanor
