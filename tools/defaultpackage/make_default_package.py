#!/usr/bin/env python3
"""Writes the program's own reference-data package.

The package is a zip archive of XML documents, each with the root `entities`:
"Продукты" (vitamins and minerals, units, meals, culinary treatments and
products with their composition), one "СанПиН" document per legal act (the
norms of its consumer types, substitutions, the distribution of the day over
the meals and the vitamins that take part in the calculations) and
"Сборник" (a recipe collection: consumer types, technological cards and a
ten-day plan-menu). The tables it is written from are in data/.

Usage: make_default_package.py OUTPUT.zip [--data DIR] [--xml-dir DIR]

Standard library only; the output is the same byte for byte on every run.
"""

import argparse
import csv
import json
import os
import sys
import zipfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
DECLARATION = '<?xml version="1.0" encoding="UTF-8"?>\n'
# Dates of the archive's entries: fixed, so that every build gives the same file.
ENTRY_TIME = (2024, 1, 1, 0, 0, 0)


class DataError(Exception):
    pass


# ---------------------------------------------------------------- XML writing
# No whitespace between elements: several documents are read by the position
# of child nodes, and a text node between two elements would shift them.

def el(name, *children):
    return '<%s>%s</%s>' % (name, ''.join(children), name)


def val(name, value):
    return '<%s>%s</%s>' % (name, escape(text(value)), name)


def text(value):
    if value is None:
        return ''
    if isinstance(value, bool):
        return 'true' if value else 'false'
    if isinstance(value, (int, float)):
        return number(value)
    return str(value)


def number(value, digits=4):
    """A number as the packages write it: a decimal comma, no trailing zeros."""
    if isinstance(value, int):
        return str(value)
    s = ('%.*f' % (digits, value)).rstrip('0').rstrip('.')
    if s in ('', '-0'):
        s = '0'
    return s.replace('.', ',')


def parse_number(s):
    return float(s.strip().replace(',', '.'))


# ---------------------------------------------------------------- data files

def read_lines(path):
    with open(path, encoding='utf-8') as f:
        for lineno, raw in enumerate(f, 1):
            line = raw.rstrip('\n')
            if not line.strip() or line.lstrip().startswith('#'):
                continue
            yield lineno, line


def load_json(path):
    with open(path, encoding='utf-8') as f:
        return json.load(f)


def load_products(path, reference):
    vitamins = reference['product_vitamins']
    products = []
    names = set()
    with open(path, encoding='utf-8') as f:
        rows = csv.reader((line for line in f if line.strip() and not line.startswith('#')), delimiter=';')
        for row in rows:
            if len(row) != 11 + len(vitamins):
                raise DataError('%s: %d fields in %r' % (path, len(row), row[:1]))
            name, group, norm_group, unit = row[0:4]
            if name in names:
                raise DataError('product %r twice' % name)
            names.add(name)
            p = {
                'name': name,
                'group': group,
                'norm_group': None if norm_group == '-' else int(norm_group),
                'unit': unit,
                'protein': parse_number(row[4]),
                'fat': parse_number(row[5]),
                'carbohyd': parse_number(row[6]),
                'calories': parse_number(row[7]),
                'vitamins': dict(zip(vitamins, (parse_number(v) for v in row[8:8 + len(vitamins)]))),
                'time_storage': int(row[8 + len(vitamins)]),
                'time_period': int(row[9 + len(vitamins)]),
                'plpris': parse_number(row[10 + len(vitamins)]),
            }
            products.append(p)
    return products


def load_dishes(path, products):
    """Cards in file order; a nested card must come before the cards using it."""
    cards = []
    by_name = {}
    current = None
    for lineno, line in read_lines(path):
        where = '%s:%d' % (os.path.basename(path), lineno)
        if line.startswith('> '):
            if current is None:
                raise DataError('%s: technology text outside a card' % where)
            current['instructions'] = line[2:].strip()
        elif line.startswith(' '):
            if current is None:
                raise DataError('%s: ingredient outside a card' % where)
            parts = [p.strip() for p in line.split('|')]
            if len(parts) != 3:
                raise DataError('%s: ingredient needs name | gross | net' % where)
            name, gross, net = parts
            nested = name.startswith('@')
            if nested:
                name = name[1:].strip()
                if name not in by_name:
                    raise DataError('%s: nested card %r is not written before' % (where, name))
            elif name not in products:
                raise DataError('%s: unknown product %r' % (where, name))
            current['lines'].append({'name': name, 'nested': nested,
                                     'gross': parse_number(gross), 'net': parse_number(net)})
        else:
            parts = [p.strip() for p in line.split('|')]
            if len(parts) != 5:
                raise DataError('%s: card needs name | category | treatment | output | output' % where)
            name, category, treatment, junior, senior = parts
            if name in by_name:
                raise DataError('%s: card %r twice' % (where, name))
            current = {'name': name, 'category': category, 'treatment': treatment,
                       'outputs': {'junior': int(junior), 'senior': int(senior)},
                       'lines': [], 'instructions': '', 'number': str(len(cards) + 1)}
            cards.append(current)
            by_name[name] = current
    for card in cards:
        if not card['lines']:
            raise DataError('card %r has no lines' % card['name'])
    return cards, by_name


def load_plan(path, cards_by_name, meals):
    plan = []
    for lineno, line in read_lines(path):
        where = '%s:%d' % (os.path.basename(path), lineno)
        parts = [p.strip() for p in line.split('|')]
        if len(parts) != 3:
            raise DataError('%s: plan line needs day | meal | dishes' % where)
        day, meal, dishes = parts
        if meal not in meals:
            raise DataError('%s: unknown meal %r' % (where, meal))
        for dish in (d.strip() for d in dishes.split(';')):
            if dish not in cards_by_name:
                raise DataError('%s: unknown card %r' % (where, dish))
            plan.append((day, meal, dish))
    return plan


# ---------------------------------------------------------------- composition

NUTRIENTS = ('fat', 'protein', 'carbohyd', 'calories')


def card_composition(card, products, cards_by_name, memo):
    """Nutrients and vitamins per 100 g of the dish, from its net weights."""
    if card['name'] in memo:
        return memo[card['name']]
    totals = {}
    for line in card['lines']:
        if line['nested']:
            per100 = card_composition(cards_by_name[line['name']], products, cards_by_name, memo)
        else:
            p = products[line['name']]
            per100 = dict(p['vitamins'])
            per100.update((n, p[n]) for n in NUTRIENTS)
        for key, value in per100.items():
            totals[key] = totals.get(key, 0.0) + value * line['net'] / 100.0
    output = card['outputs']['junior']
    result = {key: value * 100.0 / output for key, value in totals.items()}
    memo[card['name']] = result
    return result


# ---------------------------------------------------------------- documents

# Products are rounded to thousandths ("Округлять до"), the rounding that
# quantities get anyway when a product names no rule; those counted in
# pieces to whole pieces.
ROUNDING_RULE = 4
WHOLE_UNITS = 1


def rounding_rule(product):
    return WHOLE_UNITS if product['unit'] == 'шт' else ROUNDING_RULE


# The treatment of dishes served raw: the card editor locks their heat losses
# by this name.
NO_HEAT_TREATMENT = 'Без обработки'


def menu_type_element(menu_name, legal):
    menu = legal['menu_types'][menu_name]
    # Read by position as well as by name: name, grouping, share, season.
    return el('type_menu',
              val('tname', menu_name),
              val('status', 2),
              val('sumdolpotr', menu['share']),
              val('sezon', legal['season']))


def products_document(reference, products):
    calculated = set(reference['calculated_vitamins'])
    vitamins = el('vitamins', *(el('vitamin', val('vname', v), val('shname', s), val('ispCard', s in calculated))
                                for v, s in reference['vitamins']))
    units = el('ed_izmers', *(el('ed_izmer', val('ename', n), val('koef', k)) for n, k in reference['units']))
    meals = el('eatings', *(el('eating', val('ename', n), val('time', t)) for n, t in reference['meals']))
    treatments = el('type_culinarys', *(el('type_culinary', val('cname', c)) for c in reference['culinary']))
    losses = reference['seasonal_losses']
    items = []
    for number_, p in enumerate(products, 1):
        # The product's own pname must come before the group's pname.
        children = [
            val('pname', p['name']),
            val('fat', p['fat']), val('protein', p['protein']), val('carbohyd', p['carbohyd']),
            val('calories', p['calories']),
            val('time_storage', p['time_storage']), val('time_period', p['time_period']),
            val('schif', '%04d' % number_),
            val('plpris', p['plpris']),
            val('rule_okr', rounding_rule(p)),
            val('ename', p['unit']),
            el('products_group', val('pname', p['group'])),
            val('trueVit', False), val('trueLak', False),
            el('vitamin_quantitys', *(el('vitamin_quantity', val('quantity', q), val('shname', s))
                                      for s, q in p['vitamins'].items() if q)),
        ]
        if p['name'] in losses:
            children.append(el('sezons', *(el('sezon', val('day_n', dn), val('mes_n', mn), val('day_o', do),
                                              val('mes_o', mo), val('proz', pr))
                                           for dn, mn, do, mo, pr in losses[p['name']])))
        items.append(el('product', *children))
    return DECLARATION + el('entities', vitamins, units, meals, treatments, el('products', *items))


def legal_act_document(act, reference, legal, products):
    groups = reference['norm_groups']
    calculated = set(reference['calculated_vitamins'])
    meal_times = dict(reference['meals'])
    by_group = {}
    for p in products:
        if p['norm_group'] is not None:
            by_group.setdefault(p['norm_group'], []).append(p['name'])

    flags = el('vitamins', *(el('vitamin', val('vname', v), val('ispCard', s in calculated))
                             for v, s in reference['vitamins']))
    replaces = el('replaces', *(el('replace', val('pname', a), val('pname_replace', b), val('pr_weight', wa),
                                   val('repl_weight', wb))
                                for a, b, wa, wb in legal['substitutions']))
    distribution = el('rasps_calls', *(
        el('rasps_call',
           el('eating', val('ename', meal), val('time', meal_times[meal])),
           val('status', high is not None), val('proz1', low), val('proz2', high if high is not None else low))
        for meal, low, high in legal['distribution']))

    consumer_types = []
    for code, (shname, ename, age, menu_name) in enumerate(legal['consumer_types'], 1):
        group = legal['age_groups'][age]
        menu = legal['menu_types'][menu_name]
        fnorm = el('fnorm',
                   *(val(n, group['nutrients'][n]) for n in ('nfat', 'nprotein', 'ncarbohyd', 'ncalories')),
                   el('fnorms_vits', *(el('fnorms_vit', val('kol', kol), val('shname', s))
                                       for s, kol in group['vitamins'].items())))
        volumes = []
        for meal in menu['meals']:
            low, high = group['volumes'][meal]
            volumes.append(el('sobblud', val('ename', meal), val('objemmin', low),
                              val('objemmax', high if high is not None else '')))
        norms = []
        for position, norm in sorted(((int(k), v) for k, v in group['norms'].items())):
            name = groups[position]
            if not name:
                raise DataError('norm group position %d has no name' % position)
            members = by_group.get(position)
            if not members:
                raise DataError('norm group %r has no product' % name)
            # Every product of a group carries the group's norm; the first
            # one opens the group.
            norms.extend(el('norms', val('gname', name), val('pname', m), val('norm', norm)) for m in members)
        consumer_types.append(el('type_eating',
                                 val('shname', shname), val('ename', ename), val('status', True),
                                 val('pes', False), val('kod', code),
                                 menu_type_element(menu_name, legal),
                                 el('fnorms', fnorm),
                                 el('sobbluds', *volumes),
                                 el('normss', *norms)))
    return DECLARATION + el('entities', val('sanpin', act['sanpin']), flags, replaces, *consumer_types, distribution)


def assessment(collection, card):
    """The quality of the finished dish: the dish's own text, else its category's."""
    own = collection.get('assessment_of_dish', {})
    return own.get(card['name'], collection['assessment'].get(card['category'], ''))


def card_products(card, cards_by_name):
    """The names of the products a card uses, through its nested cards."""
    names = set()
    for line in card['lines']:
        if line['nested']:
            names |= card_products(cards_by_name[line['name']], cards_by_name)
        else:
            names.add(line['name'])
    return names


def collection_document(collection, legal, reference, products, cards, cards_by_name, plan):
    product_vitamins = reference['product_vitamins']
    units = dict(reference['units'])
    meal_times = dict(reference['meals'])
    memo = {}
    consumer_types = [el('type_eating', val('shname', shname), val('ename', ename), val('status', True),
                         val('pes', False), val('kod', code), menu_type_element(menu_name, legal))
                      for code, (shname, ename, age, menu_name) in enumerate(legal['consumer_types'], 1)]
    author = el('author', val('id', 1), val('namev', collection['name']), val('namesh', collection['short_name']))

    recipes = []
    for card in cards:
        output = card['outputs']['junior']
        composition = card_composition(card, products, cards_by_name, memo)
        nutrition = el('nutrition', *(val(n, round(composition.get(n, 0.0), 2)) for n in NUTRIENTS),
                       *(val(s, round(composition.get(s, 0.0), 4)) for s in product_vitamins))
        weights = [el('weight', val('type', shname), val('period', 1), val('output1', card['outputs'][age]),
                      val('output2', 0), val('output3', 0))
                   for shname, _, age, _ in legal['consumer_types']]
        ingredients = []
        for line in card['lines']:
            children = [val('name', line['name']),
                        val('isCard', 1 if line['nested'] else 0), val('isComment', 0), val('isVariant', 0)]
            if line['nested']:
                children.append(val('Vloj_Number', cards_by_name[line['name']]['number']))
            children += [val('comment', ''),
                         val('brutto', round(line['gross'] * 100.0 / output, 2)),
                         val('netto', round(line['net'] * 100.0 / output, 2)),
                         val('brutto2', line['gross']), val('netto2', line['net']),
                         val('vih_kol', output)]
            if not line['nested']:
                p = products[line['name']]
                children.append(el('product',
                                   el('ed_izmer', val('ename', p['unit']), val('koef', units[p['unit']])),
                                   val('product_group', p['group']),
                                   *(val(n, p[n]) for n in NUTRIENTS),
                                   val('time_storage', p['time_storage']), val('time_period', p['time_period']),
                                   val('plpris', p['plpris']), val('rule_okr', rounding_rule(p)),
                                   *(val(s, q) for s, q in p['vitamins'].items() if q)))
            ingredients.append(el('ingredient', *children))
        recipes.append(el('recipe',
                          val('id', card['number']), val('name', card['name']), val('number', card['number']),
                          val('type', card['category']), val('sub-type', card['treatment']), author,
                          val('instructions', card['instructions']),
                          val('orgocen', assessment(collection, card)),
                          nutrition, *weights, *ingredients))

    lines = []
    season = ' Сезон: ' + legal['season_text']
    for menu_name, menu in legal['menu_types'].items():
        # A diet menu serves the plan's dishes without the products it
        # leaves out (gluten and sugar), nested cards included.
        without = set(menu.get('without', []))
        for day, meal, dish in plan:
            if meal not in menu['meals']:
                continue
            if without and card_products(cards_by_name[dish], cards_by_name) & without:
                continue
            card = cards_by_name[dish]
            lines.append(el('planStr',
                            val('type_menu_Name', menu_name + season),
                            el('day', val('dname', day)),
                            el('eating', val('ename', meal), val('time', meal_times[meal])),
                            el('type_meal', val('tname', card['category'])),
                            el('cards', val('cname', card['name']), val('number', card['number']))))
    # The collection's name and its second header text are the root's first
    # two children; the readers take the root as the second top-level node,
    # after the declaration.
    return DECLARATION + el('entities', val('sbornik', collection['name']), val('sbornik_info', collection['header']),
                            *consumer_types, *recipes, el('plans', *lines))


def check(reference, legal, products, cards, collection):
    if NO_HEAT_TREATMENT not in reference['culinary']:
        raise DataError('no culinary treatment %r, the one the card editor locks the heat losses for' % NO_HEAT_TREATMENT)
    for name in collection.get('assessment_of_dish', {}):
        if name not in {card['name'] for card in cards}:
            raise DataError('quality text for unknown dish %r' % name)
    shnames = [s for _, s in reference['vitamins']]
    for s in shnames:
        if len(s) > 10:
            raise DataError('vitamin short name %r is longer than 10 characters' % s)
    for s in reference['product_vitamins'] + reference['calculated_vitamins']:
        if s not in shnames:
            raise DataError('vitamin %r is not in the vitamin list' % s)
    for age in legal['age_groups'].values():
        for s in age['vitamins']:
            if s not in shnames:
                raise DataError('vitamin norm %r is not in the vitamin list' % s)
    units = dict(reference['units'])
    meals = dict(reference['meals'])
    names = {p['name'] for p in products}
    for p in products:
        if p['unit'] not in units:
            raise DataError('product %r: unknown unit %r' % (p['name'], p['unit']))
    for a, b, _, _ in legal['substitutions']:
        for n in (a, b):
            if n not in names:
                raise DataError('substitution names unknown product %r' % n)
    for meal, _, _ in legal['distribution']:
        if meal not in meals:
            raise DataError('distribution names unknown meal %r' % meal)
    for menu in legal['menu_types'].values():
        for meal in menu['meals']:
            if meal not in meals:
                raise DataError('menu type names unknown meal %r' % meal)
        for name in menu.get('without', []):
            if name not in names:
                raise DataError('menu type leaves out unknown product %r' % name)
    for shname, _, age, menu in legal['consumer_types']:
        if age not in legal['age_groups'] or menu not in legal['menu_types']:
            raise DataError('consumer type %r: unknown age group or menu type' % shname)
        if len(shname) > 50:
            raise DataError('consumer type %r: short name too long' % shname)
    for card in cards:
        if len(card['number']) > 10:
            raise DataError('card %r: number too long' % card['name'])
        if card['treatment'] not in reference['culinary']:
            raise DataError('card %r: unknown culinary treatment %r' % (card['name'], card['treatment']))


def build(data_dir):
    reference = load_json(os.path.join(data_dir, 'reference.json'))
    legal = load_json(os.path.join(data_dir, 'legalacts.json'))
    collection = load_json(os.path.join(data_dir, 'collection.json'))
    product_list = load_products(os.path.join(data_dir, 'products.csv'), reference)
    products = {p['name']: p for p in product_list}
    cards, cards_by_name = load_dishes(os.path.join(data_dir, 'dishes.txt'), products)
    plan = load_plan(os.path.join(data_dir, 'plan.txt'), cards_by_name, dict(reference['meals']))
    check(reference, legal, product_list, cards, collection)

    documents = [(collection['products_entry'] + '.xml', products_document(reference, product_list))]
    for act in legal['acts']:
        documents.append((act['file'] + '.xml', legal_act_document(act, reference, legal, product_list)))
    documents.append((collection['package_entry'] + '.xml',
                      collection_document(collection, legal, reference, products, cards, cards_by_name, plan)))
    return documents


def write_zip(path, documents):
    tmp = path + '.tmp'
    with zipfile.ZipFile(tmp, 'w') as z:
        for name, content in documents:
            info = zipfile.ZipInfo(name, date_time=ENTRY_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            z.writestr(info, content.encode('utf-8'))
    os.replace(tmp, path)


def main(argv):
    parser = argparse.ArgumentParser(description='Writes the default reference-data package.')
    parser.add_argument('output', help='the .zip file to write')
    parser.add_argument('--data', default=os.path.join(HERE, 'data'), help='folder of the data tables')
    parser.add_argument('--xml-dir', help='also write the XML documents into this folder')
    args = parser.parse_args(argv)
    try:
        documents = build(args.data)
    except (DataError, ValueError, KeyError, OSError) as e:
        print('make_default_package: %s' % e, file=sys.stderr)
        return 1
    out_dir = os.path.dirname(os.path.abspath(args.output))
    os.makedirs(out_dir, exist_ok=True)
    write_zip(args.output, documents)
    if args.xml_dir:
        os.makedirs(args.xml_dir, exist_ok=True)
        for name, content in documents:
            with open(os.path.join(args.xml_dir, name), 'w', encoding='utf-8') as f:
                f.write(content)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
