// Every text the player sees, in UTF-8, each defined once.
#pragma once

#include <array>
#include <string_view>

namespace mirkaz::Texts {

inline constexpr std::string_view Title = "Пасьянс \"Mirkaz\"";

// Menu.
inline constexpr std::string_view MenuGame = "Игра";
inline constexpr std::string_view MenuNewGame = "Новая игра";
inline constexpr std::string_view MenuExit = "Выход";
inline constexpr std::string_view MenuUndo = "Отмена";
inline constexpr std::string_view MenuHelp = "Справка";
inline constexpr std::string_view MenuRules = "Правила";
inline constexpr std::string_view MenuAuthor = "Об авторе";

// Status bar: panel 0 counts the passes, panel 1 tells the state of play.
inline constexpr std::string_view PassesLeft = " Осталось раздач: ";
inline constexpr std::string_view NoPassesLeft = " Пересдач больше нет";
inline constexpr std::string_view MovePossible = " Ход возможен...";
inline constexpr std::string_view ClickShoeToRedeal = " Щёлкните на колоде для пересдачи...";
inline constexpr std::string_view StatusLost = " Пасьянс не сошелся! ";
inline constexpr std::string_view StatusWon = " Вы победили! ";

// Message boxes.
inline constexpr std::string_view DeckEmpty = "Запрошена карта из пустой колоды";
inline constexpr std::string_view SlotEmpty = "Запрошена пустая карта.";
inline constexpr std::string_view PutBackFailed = "Не удалось добавить карту";
inline constexpr std::string_view CentreRefused = "На мирказа ничего класть нельзя !";
inline constexpr std::string_view MessageLost =
    "К сожалению, возможных ходов больше нет ! \nПасьянс не сошелся !  Попробуйте ещё раз !";
inline constexpr std::string_view MessageWon =
    "Поздравляем!!!  Пасьянс успешно сошелся!\n  Мирказ  в  окружении  своего  гарема...";
inline constexpr std::string_view HintLost = "Этот расклад уже не сойдётся.";
// The hint's search could not start or had to stop for want of memory or a thread; H tries again.
inline constexpr std::string_view HintFailed =
    "Подсказку найти не удалось: системе не хватило памяти или ресурсов. Попробуйте ещё раз.";
// Something the player asked for ran out of memory, or the system refused it; the game goes on.
inline constexpr std::string_view OutOfMemory =
    "Не хватило памяти: действие прервано. Игра продолжается.";
inline constexpr std::string_view SystemRefused =
    "Система отказала игре в ресурсах: действие прервано. Игра продолжается.";

// Help.
inline constexpr std::string_view RulesCaption = "Правила игры пасьянса ''Mirkaz'' ";
inline constexpr std::string_view Rules =
    "НАЧАЛЬНЫЙ РАСКЛАД\n"
    "Пасьянс раскладывают из двух колод. В середине стола тремя рядами по три карты лежат восемь "
    "королей и туз червей. Король червей "
    "в центре - это Мирказ, на него карты не кладут. На остальных базовых картах пасьянс "
    "строится по мастям: на королей кладут тузов, затем двойки и так далее до дам. Слева и "
    "справа от базовых карт лежат восемь карт резерва, на каждом месте резерва может быть только "
    "одна карта. Колода сдаёт карты по одной на стопку под ней.\n"
    "\n"
    "ЦЕЛЬ ИГРЫ: \n"
    "Разложить карты по мастям на королей, а затем на тузов, вплоть до дам включительно. Карты "
    "открываются из колоды по одной: подходящие идут в базовые ряды, остальные - в стопку под "
    "колодой или, если есть свободные места, в резерв. Когда колода кончится, её сдают ещё два "
    "раза. Карту со стопки кладут на базовую карту или на пустое место резерва, карту из "
    "резерва - только на базовую. Карты, уже разложенные в базовые ряды, назад не берутся. Один "
    "ход можно отменить. "
    "Пасьянс сошёлся, когда дамы окружают Мирказа (центрального короля червей), а колода, "
    "стопка и ряды резерва пусты";
inline constexpr std::string_view Author =
    "Проект \"Mirkaz\", Томск, 2009. Почта: mirkaz@example.org \n";

// The page in a browser: what search engines show of it, and what it says when its code cannot be
// had or run (the game's own code never started then, so these are filled into the page when it
// is built).
inline constexpr std::string_view PageDescription =
    "Пасьянс из двух колод: восемь оснований вокруг Мирказа, короля червей, собирают по мастям "
    "до дам, а колоду проходят трижды.";
inline constexpr std::string_view PageNotLoaded =
    "Игра не загрузилась: проверьте подключение к сети и попробуйте ещё раз.";
inline constexpr std::string_view PageNoWebAssembly =
    "Этот браузер не может запустить игру: в нём нет WebAssembly.";
inline constexpr std::string_view PageTryAgain = "Попробовать ещё раз";

// What a screen reader says of the table. A comma reads silently where a colon, a dash or an
// ellipsis would be spelled out, so names and news use commas and full stops only.
inline constexpr std::array<std::string_view, 13> RankNames{
    "туз",       "двойка",  "тройка",  "четвёрка", "пятёрка", "шестёрка", "семёрка",
    "восьмёрка", "девятка", "десятка", "валет",    "дама",    "король"};
inline constexpr std::array<std::string_view, 4> SuitNames{"треф", "бубен", "червей", "пик"};
inline constexpr std::string_view TableName = "Стол";
inline constexpr std::string_view PlaceBase = "Основание ";
inline constexpr std::string_view PlaceMirkaz = "Мирказ";
inline constexpr std::string_view PlaceReserve = "Резерв ";
inline constexpr std::string_view PlaceStore = "Склад";
inline constexpr std::string_view PlaceShoe = "Колода";
inline constexpr std::string_view PlaceEmpty = "пусто";
inline constexpr std::string_view ShoeRedeal = "пересдача";
inline constexpr std::string_view ShoeSpent = "пересдач нет";
inline constexpr std::string_view NameSeparator = ", ";
inline constexpr std::string_view Picked = "Выбрано, ";
// Said before the name of the place a hint points at: a click on a proved winning line, or a
// guess made when the search stopped short of an answer.
inline constexpr std::string_view HintProved = "Подсказка, ";
inline constexpr std::string_view HintGuess = "Подсказка без гарантии, ";

// What a screen reader hears right after an action, the news first; sentences end in a full
// stop, which is not spelled out.
inline constexpr std::string_view SentenceBreak = ". ";
inline constexpr std::string_view NewGame = "Новая игра";
inline constexpr std::string_view Redealt = "Пересдача";
inline constexpr std::string_view Undone = "Отмена, ";
inline constexpr std::string_view ToBase = " на основание ";
inline constexpr std::string_view ToReserve = " в резерв ";
inline constexpr std::string_view DoesNotFit = "Не подходит, выбор снят";
inline constexpr std::string_view NotHere = "Сюда нельзя";
inline constexpr std::string_view NothingPicked = "Ничего не выбрано";

// The shoe in words: its cards and the pass, "Колода, 37 карт, раздача 2 из 3".
inline constexpr std::array<std::string_view, 3> CardCounts{" карта", " карты", " карт"};
inline constexpr std::string_view ThePass = "раздача ";
inline constexpr std::string_view OfPasses = " из ";

// What the keys that read the table at once say.
inline constexpr std::string_view BaseNeeds = "Нужны ";
inline constexpr std::string_view OnPiles = " на ";
inline constexpr std::string_view ListAnd = " и ";
inline constexpr std::string_view PilesDone = "Основания ";
inline constexpr std::string_view OneDone = " собрано";
inline constexpr std::string_view AllDone = " собраны";
inline constexpr std::string_view ReserveAll = "Резерв";
inline constexpr std::string_view ReserveEmpty = "Резерв пуст";
inline constexpr std::string_view FromStore = ", со склада";
inline constexpr std::string_view FromReserve = ", из резерва ";
inline constexpr std::string_view PickDropped = "Выбор снят";
inline constexpr std::string_view NowhereToGo = "Некуда положить";

// The one button of every message box, as a Russian desktop labels it.
inline constexpr std::string_view Ok = "ОК";

// An error that escaped from the program's own code, shown in the error box.
inline constexpr std::string_view UnknownError = "Неизвестная ошибка";

// Why the game cannot start or go on, printed as one line on standard error before it exits.
inline constexpr std::string_view NoDisplay =
    "mirkaz: нет дисплея - игре нужен графический рабочий стол (DISPLAY не задан или недоступен)";
// The same failure on Windows, where it means the one file the window needs from the game's own
// folder.
inline constexpr std::string_view NoPlatformPlugin =
    "mirkaz: не удаётся открыть окно игры - файл platforms\\qwindows.dll в папке игры отсутствует "
    "или повреждён. Установите игру заново или распакуйте из архива всю папку игры целиком";
inline constexpr std::string_view NoMemory =
    "mirkaz: не хватает памяти - система не даёт игре столько, сколько ей нужно (ulimit -v)";
inline constexpr std::string_view NoThread = "mirkaz: система не даёт игре запустить поток - не "
                                             "хватает памяти или процессов (ulimit -v, -u)";
inline constexpr std::string_view NoFiles =
    "mirkaz: слишком много открытых файлов - игре не хватает файловых дескрипторов (ulimit -n)";
inline constexpr std::string_view StartFailed =
    "mirkaz: игру не удалось запустить - сбой в системе";

} // namespace mirkaz::Texts
