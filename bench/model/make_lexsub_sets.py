"""Writes the German and Russian substitution sets (trial.xml, trial.gold)
from the table below, in the format of the English trial set.

Each sentence has one target, marked [like this], and the substitutes I
judge acceptable there (lemmas), each counted once. Run by hand after
changing the table: python3 bench/model/make_lexsub_sets.py
"""
import os
from xml.sax.saxutils import escape

SETS = {
    "de": {
        "hell.a": [
            ("Das Zimmer war [hell] und voller Licht.", "licht;sonnig;freundlich"),
            ("Sie trug ein [helles] Kleid aus Leinen.", "licht;blass;freundlich"),
            ("Er ist ein [heller] Kopf und lernt schnell.", "klug;gescheit;aufgeweckt;intelligent"),
            ("Am [hellen] Tag sah man die Berge deutlich.", "licht;klar;sonnig"),
            ("Die Kinder lachten mit [hellen] Stimmen.", "hoch;klar;glockenhell"),
        ],
        "Bank.n": [
            ("Wir saßen auf einer [Bank] im Park.", "Sitzbank;Parkbank"),
            ("Sie brachte das Geld zur [Bank].", "Geldinstitut;Kreditinstitut;Sparkasse"),
            ("Die [Bank] gewährte ihm einen Kredit.", "Geldinstitut;Kreditinstitut;Geldhaus"),
            ("Der alte Mann schlief auf der [Bank] am Bahnhof.", "Sitzbank;Holzbank"),
            ("Die [Bank] erhöhte die Zinsen.", "Geldinstitut;Kreditinstitut;Notenbank"),
        ],
        "schnell.a": [
            ("Der [schnelle] Zug erreichte Berlin in zwei Stunden.", "rasch;zügig;flott"),
            ("Sie gab eine [schnelle] Antwort.", "rasch;prompt;zügig;umgehend"),
            ("Er ist ein [schneller] Läufer.", "flink;rasch;flott;fix"),
            ("Wir brauchen eine [schnelle] Lösung.", "rasch;zügig;baldig;umgehend"),
            ("Mit [schnellen] Schritten ging er nach Hause.", "rasch;eilig;flott;zügig"),
        ],
        "Schloss.n": [
            ("Das [Schloss] liegt hoch über der Stadt.", "Burg;Palast;Residenz"),
            ("Der Schlüssel passte nicht ins [Schloss].", "Türschloss;Schließvorrichtung"),
            ("Der König wohnte in einem prächtigen [Schloss].", "Palast;Residenz;Burg"),
            ("Das [Schloss] der Tür war verrostet.", "Türschloss;Verschluss"),
            ("Touristen besichtigen das alte [Schloss].", "Burg;Palast;Festung"),
        ],
        "leicht.a": [
            ("Die Aufgabe war [leicht].", "einfach;mühelos;simpel"),
            ("Der Koffer ist [leicht].", "federleicht;handlich"),
            ("Es wehte ein [leichter] Wind.", "schwach;sanft;mild"),
            ("Sie trug eine [leichte] Jacke.", "dünn;luftig"),
            ("Das war eine [leichte] Entscheidung.", "einfach;mühelos"),
        ],
        "klar.a": [
            ("Das Wasser im See ist [klar].", "durchsichtig;rein;sauber"),
            ("Die Antwort war [klar] und deutlich.", "eindeutig;unmissverständlich;verständlich"),
            ("In der [klaren] Nacht sah man viele Sterne.", "wolkenlos;heiter"),
            ("Es ist [klar], dass er Recht hat.", "offensichtlich;eindeutig;selbstverständlich"),
            ("Sie hat eine [klare] Vorstellung von ihrer Zukunft.", "deutlich;genau;präzise"),
        ],
        "laufen.v": [
            ("Die Kinder [laufen] über die Wiese.", "rennen;springen"),
            ("Der Motor [läuft] seit einer Stunde.", "arbeiten;gehen"),
            ("Der Film [läuft] heute im Kino.", "kommen;gezeigt werden"),
            ("Wie [läuft] das Geschäft?", "gehen;funktionieren"),
            ("Er [läuft] jeden Morgen zehn Kilometer.", "rennen;joggen"),
        ],
        "Zug.n": [
            ("Der [Zug] nach München hat Verspätung.", "Bahn;Eisenbahn"),
            ("Sie nahm einen tiefen [Zug] aus der Flasche.", "Schluck"),
            ("Das ist ein schöner [Zug] an ihm.", "Wesenszug;Charakterzug;Eigenschaft"),
            ("Wir fuhren mit dem [Zug] ans Meer.", "Bahn;Eisenbahn"),
            ("Im Schach war das ein kluger [Zug].", "Schachzug;Spielzug"),
        ],
        "stark.a": [
            ("Er ist sehr [stark] und hebt schwere Kisten.", "kräftig;muskulös;kraftvoll"),
            ("Der Kaffee ist mir zu [stark].", "kräftig;konzentriert"),
            ("Es regnete [stark] die ganze Nacht.", "heftig;kräftig"),
            ("Sie ist eine [starke] Persönlichkeit.", "willensstark;kraftvoll;selbstbewusst"),
            ("Ein [starker] Wind wehte vom Meer.", "heftig;kräftig;scharf"),
        ],
        "alt.a": [
            ("Mein Großvater ist sehr [alt].", "betagt;bejahrt"),
            ("Wir wohnen in einem [alten] Haus.", "historisch;betagt"),
            ("Das ist eine [alte] Geschichte.", "bekannt;uralt"),
            ("Er traf einen [alten] Freund.", "langjährig;ehemalig"),
            ("Das Brot ist schon [alt].", "altbacken;trocken"),
        ],
    },
    "ru": {
        "светлый.a": [
            ("Комната была [светлой] и просторной.", "яркий;солнечный"),
            ("У неё [светлые] волосы.", "белокурый;русый"),
            ("Он оставил о себе [светлую] память.", "добрый;хороший"),
            ("Она надела [светлое] платье.", "белый;бледный"),
            ("У мальчика [светлый] ум.", "ясный;умный;острый"),
        ],
        "замок.n": [
            ("Старый [замок] стоит на горе.", "крепость;дворец"),
            ("Король жил в большом [замке].", "дворец;крепость"),
            ("Туристы осматривают древний [замок].", "крепость;дворец"),
            ("Рыцари защищали [замок] от врагов.", "крепость;твердыня"),
            ("Над рекой возвышается каменный [замок].", "крепость;дворец"),
        ],
        "быстрый.a": [
            ("Это очень [быстрый] поезд.", "скорый;скоростной"),
            ("Она дала [быстрый] ответ.", "скорый;оперативный;мгновенный"),
            ("Он [быстрый] бегун.", "проворный;резвый;шустрый"),
            ("Нам нужно [быстрое] решение.", "скорый;срочный"),
            ("[Быстрыми] шагами он пошёл домой.", "скорый;торопливый;поспешный"),
        ],
        "лёгкий.a": [
            ("Задача была [лёгкой].", "простой;несложный"),
            ("Чемодан совсем [лёгкий].", "невесомый"),
            ("Дул [лёгкий] ветер.", "слабый;тихий;мягкий"),
            ("На ней была [лёгкая] куртка.", "тонкий"),
            ("Это было [лёгкое] решение.", "простой;несложный"),
        ],
        "ясный.a": [
            ("Был [ясный] солнечный день.", "безоблачный;солнечный"),
            ("Он дал [ясный] ответ.", "чёткий;понятный;определённый"),
            ("У неё [ясный] ум.", "светлый;острый;трезвый"),
            ("Вода в озере [ясная].", "прозрачный;чистый"),
            ("Это [ясное] доказательство его вины.", "очевидный;явный;несомненный"),
        ],
        "идти.v": [
            ("Дети [идут] в школу.", "шагать;направляться"),
            ("На улице [идёт] дождь.", "лить;падать"),
            ("Как [идут] дела?", "продвигаться"),
            ("Фильм [идёт] в кино.", "показываться;демонстрироваться"),
            ("Эта шляпа тебе [идёт].", "подходить"),
        ],
        "ключ.n": [
            ("Я потерял [ключ] от квартиры.", "ключик"),
            ("Из-под камня бил холодный [ключ].", "родник;источник"),
            ("Это [ключ] к решению задачи.", "разгадка;подсказка"),
            ("Он открыл дверь своим [ключом].", "ключик"),
            ("В лесу мы нашли чистый [ключ].", "родник;источник"),
        ],
        "сильный.a": [
            ("Он очень [сильный] человек.", "крепкий;мощный;могучий"),
            ("Шёл [сильный] дождь.", "проливной;ливневый;мощный"),
            ("Дул [сильный] ветер.", "резкий;мощный;штормовой"),
            ("Это [сильный] аргумент.", "веский;убедительный"),
            ("Она [сильная] шахматистка.", "хороший;опытный;умелый"),
        ],
        "старый.a": [
            ("Мой дедушка совсем [старый].", "пожилой;престарелый"),
            ("Мы живём в [старом] доме.", "древний;ветхий"),
            ("Я встретил [старого] друга.", "давний;давнишний"),
            ("Это [старая] история.", "давний;известный"),
            ("Хлеб уже [старый].", "чёрствый"),
        ],
        "лук.n": [
            ("В суп добавили [лук] и морковь.", "луковица"),
            ("Охотник натянул [лук].", ""),
            ("Она нарезала [лук] кольцами.", "луковица"),
            ("Зелёный [лук] растёт на грядке.", "перо"),
            ("Лучник взял [лук] и стрелы.", ""),
        ],
    },
}


def write(language, items):
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lexsub-" + language)
    os.makedirs(folder, exist_ok=True)
    xml = ['<?xml version="1.0" ?>', f'<corpus lang="{language}">']
    gold = []
    number = 0
    for item, sentences in items.items():
        xml.append(f'\t<lexelt item="{item}">')
        for sentence, subs in sentences:
            number += 1
            before, rest = sentence.split("[", 1)
            word, after = rest.split("]", 1)
            xml.append(f'\t\t<instance id="{number}">')
            xml.append(f"\t\t\t<context>{escape(before)}<head>{escape(word)}</head>"
                       f"{escape(after)}</context>")
            xml.append("\t\t</instance>")
            if subs:
                gold.append(f"{item} {number} :: " + "".join(f"{s} 1;" for s in subs.split(";")))
        xml.append("\t</lexelt>")
    xml.append("</corpus>")
    with open(os.path.join(folder, "trial.xml"), "w", encoding="utf-8") as f:
        f.write("\n".join(xml) + "\n")
    with open(os.path.join(folder, "trial.gold"), "w", encoding="utf-8") as f:
        f.write("\n".join(gold) + "\n")


for language, items in SETS.items():
    write(language, items)
